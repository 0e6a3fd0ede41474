/*
 * Builds the message of a refused action: the constructors that take an error code format it with
 * the context and delegate to the plain one.
 */
#include "rules/rule_exception.h"

#include "base/format.h"

namespace Qev::Qaz::Portable {

RuleException::RuleException(std::string message, Location where) : Exception(std::move(message), nullptr, where) {}

RuleException::RuleException(const std::string& context, int errorCode, Location where)
    : RuleException(Base::Format("{0} error code: {1}", context, errorCode), where) {}

// Context Buy, code 3 and info chest give "Buy error code: 3; chest".
RuleException::RuleException(const std::string& context, int errorCode, const std::string& info, Location where)
    : RuleException(Base::Format("{0} error code: {1}; {2}", context, errorCode, info), where) {}

std::string RuleException::ToString() const { return message() + " >> " + Exception::ToString(); }

}  // namespace Qev::Qaz::Portable
