#include <cstdlib>
#include <sstream>

#include "content/database/reference.h"
#include "content/records/registration.h"

using Qev::Reference::Reference;

/// Any bytes are either refused, or give a database that can be written and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vyx::Portable::Reference::RegisterContentRecordsTypes();
    std::shared_ptr<Reference> content;
    try {
        content = Reference::CreateFromBytes({data, size}, true);
    } catch (const Base::Exception&) {
        return 0;
    }
    std::stringstream file;
    content->Serialize(file);
    if (Reference::CreateFromStream(file, false)->Count() != content->Count()) std::abort();
    return 0;
}
