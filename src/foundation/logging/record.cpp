/*
 * Turns a record into text, and code addresses into the names that a stack trace shows.
 * CaptureStackTrace walks the stack and hands each address it keeps to FrameAt, which asks the
 * dynamic linker first and the file's own symbol table second, then demangles the name and splits
 * it into class and method. LogFormatter::Format later joins heading, message, context, origin and
 * the captured frames, so the stack has to be captured before formatting.
 */
#include "foundation/logging/record.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <sys/auxv.h>
#include <unwind.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "base/frame_loop.h"
#include "base/text.h"

namespace Qev::Diagnostics {
namespace {

// Indexed by the number of the level, so the order must match LogLevel. All have the same width,
// which lines up what follows. Heading uses only Debug to Critical.
constexpr std::string_view kLevelStrings[] = {
    "NOTSET  :", "DEBUG   :", "INFO    :", "WARNING :", "ERROR   :", "CRITICAL:", "NOTHING :"};

// Without the separator, npos plus one wraps to 0 and the whole text comes back: "Shop.Cart" gives
// "Cart", and "Cart" stays as it is.
std::string AfterLast(char separator, std::string_view text) {
    return std::string(text.substr(text.rfind(separator) + 1));
}

std::string Shortened(char separator, std::string_view text, bool keepWhole) {
    return keepWhole ? std::string(text) : AfterLast(separator, text);
}

/// The dotted name of what encloses a function, and the function's own name: "int Shop::Cart::Buy(int) const" gives
/// "Shop.Cart" and "Buy". The name is the last word before the parameters; template arguments may hold blanks and
/// "::", and an operator's name may hold angle brackets.
std::pair<std::string, std::string> SplitName(std::string_view signature) {
    // Taken out first, because its blank and its parenthesis would pass for the end of a return
    // type and the start of the parameters.
    const std::string named = Base::Replace(signature, "(anonymous namespace)::", "");
    const std::string_view text = named;
    size_t start = 0;
    size_t end = text.size();
    size_t scopeEnd = std::string_view::npos;
    int depth = 0;
    for (size_t i = 0; i < text.size() && end == text.size(); ++i) {
        // Steps over the symbols of an operator's name, so that the brackets of "operator<<" do
        // not count as template arguments.
        if (text.substr(0, i).ends_with("operator")) {
            while (i < text.size() && std::string_view("<>=-!+*/%&|^~[]").find(text[i]) != std::string_view::npos) ++i;
            if (i == text.size()) break;
        }
        if (text[i] == '<') ++depth;
        if (text[i] == '>') depth = std::max(depth - 1, 0);
        if (depth > 0) continue;
        // A blank outside template arguments ends the return type, whose own "::" must not count.
        // In "int Shop::Cart::Buy(int) const" the name starts at 4, the last "::" is at 14 and the
        // parenthesis at 19, which leaves "Buy" from 16.
        if (text[i] == ' ') start = i + 1, scopeEnd = std::string_view::npos;
        if (text[i] == '(') end = i;
        if (text.substr(i).starts_with("::")) scopeEnd = i;
    }
    while (start < end && (text[start] == '*' || text[start] == '&')) ++start;
    const bool hasScope = scopeEnd != std::string_view::npos && scopeEnd > start && scopeEnd < end;
    const auto dotted = [&](size_t from, size_t to) { return Base::Replace(text.substr(from, to - from), "::", "."); };
    if (!hasScope) return {"", dotted(start, end)};
    return {dotted(start, scopeEnd), dotted(scopeEnd + 2, end)};
}

/// The functions of one program file, from its symbol table, which names those that are not exported too.
class SymbolTable {
public:
    // A file that cannot be read or is not 64-bit ELF leaves the list of functions empty, and Find
    // then gives null for any address.
    explicit SymbolTable(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        Elf64_Ehdr header{};
        if (!Read(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
            return;
        }
        // Symbols of a fixed-address program hold final addresses; those of other files count from
        // where the file is loaded.
        _isAbsolute = header.e_type == ET_EXEC;
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        if (!ReadMany(file, header.e_shoff, sections)) return;
        file.seekg(0, std::ios::end);
        const auto fileSize = static_cast<uint64_t>(file.tellg());
        const auto fits = [&](const Elf64_Shdr& part) {
            // Subtracts instead of adding offset and size, since that sum could wrap around. The
            // check comes before the buffers are sized, so a damaged header cannot ask for more
            // than the file holds.
            return part.sh_offset <= fileSize && part.sh_size <= fileSize - part.sh_offset;
        };
        for (const Elf64_Shdr& section : sections) {
            if (section.sh_type != SHT_SYMTAB || section.sh_link >= sections.size()) continue;
            const Elf64_Shdr& names = sections[section.sh_link];
            if (!fits(section) || !fits(names)) return;
            std::vector<Elf64_Sym> symbols(section.sh_size / sizeof(Elf64_Sym));
            _names.resize(names.sh_size);
            if (!ReadMany(file, section.sh_offset, symbols) || !ReadMany(file, names.sh_offset, _names)) return;
            for (const Elf64_Sym& symbol : symbols) {
                if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && symbol.st_size > 0 && symbol.st_name < _names.size())
                    _functions.push_back({symbol.st_value, symbol.st_value + symbol.st_size, symbol.st_name});
            }
            break;  // A file has one symbol table.
        }
        // Ends the last name inside the buffer, as Find hands out plain C strings.
        if (!_names.empty()) _names.back() = '\0';
        std::ranges::sort(_functions, {}, &Function::start);
    }

    /// The mangled name of the function at `address`, which the file is loaded at `base`, or null.
    const char* Find(const void* address, const void* base) const {
        const uintptr_t at =
            reinterpret_cast<uintptr_t>(address) - (_isAbsolute ? 0 : reinterpret_cast<uintptr_t>(base));
        // The candidate is the last function that starts at or before the address. With functions
        // at 0x100 to 0x140 and 0x200 to 0x230, 0x120 finds the first, while 0x150 lies in the gap
        // and finds none.
        const auto after = std::ranges::upper_bound(_functions, at, {}, &Function::start);
        if (after == _functions.begin() || at >= std::prev(after)->end) return nullptr;
        return _names.data() + std::prev(after)->name;
    }

private:
    struct Function {
        uintptr_t start;
        uintptr_t end;
        size_t name;
    };

    template <class T>
    static bool Read(std::ifstream& file, uint64_t offset, T& value) {
        file.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(file.read(reinterpret_cast<char*>(&value), sizeof value));
    }
    template <class T>
    static bool ReadMany(std::ifstream& file, uint64_t offset, std::vector<T>& values) {
        file.seekg(static_cast<std::streamoff>(offset));
        const auto size = static_cast<std::streamsize>(values.size() * sizeof(T));
        return static_cast<bool>(file.read(reinterpret_cast<char*>(values.data()), size));
    }

    std::vector<Function> _functions;
    std::vector<char> _names;
    bool _isAbsolute = false;
};

/// The function that holds `address` in a file of the program, by the dynamic linker's answer about it.
const char* FunctionAt(const Dl_info& info, const void* address) {
    static std::mutex mutex;
    // Each load address has its file read once, even if that yields nothing. Entries stay in place
    // in a map and are not removed here, so the returned name remains valid after the lock is
    // released.
    static std::map<const void*, SymbolTable> tables;
    const std::lock_guard lock(mutex);
    auto table = tables.find(info.dli_fbase);
    if (table == tables.end()) {
        // The program itself may have been started by a relative path from another folder.
        Dl_info program{};
        // The program headers lie in the executable itself, so their load address identifies it.
        const bool isProgram =
            dladdr(reinterpret_cast<void*>(getauxval(AT_PHDR)), &program) != 0 && program.dli_fbase == info.dli_fbase;
        table = tables.try_emplace(info.dli_fbase, isProgram ? "/proc/self/exe" : info.dli_fname).first;
    }
    return table->second.Find(address, info.dli_fbase);
}

// An address in no loaded file gives an empty frame. One without a known function gives the file's
// name and the offset in it, such as "libshop.so" and "0x1a40".
StackFrame FrameAt(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return {};
    if (!info.dli_sname) info.dli_sname = FunctionAt(info, address);
    if (!info.dli_sname) {
        const auto offset = static_cast<char*>(address) - static_cast<char*>(info.dli_fbase);
        return {AfterLast('/', info.dli_fname), Base::Format("0x{0:x}", offset)};
    }
    // The demangler allocates with malloc, hence free. It gives null for a name that is not
    // mangled, such as "main", which is then used as it stands.
    const std::unique_ptr<char, decltype(&std::free)> signature(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr), &std::free);
    const Caller caller{signature ? signature.get() : info.dli_sname};
    return {caller.className(), caller.memberName()};
}

/// Adds a part, after the separator unless it is the first.
void Append(std::string& text, char separator, std::string_view part) {
    if (!text.empty()) text += separator;
    text += part;
}

std::string Heading(const FormatSettings& format, const LogRecord& record) {
    std::string text;
    if (format.addTimeStamp) text = "[" + Base::LocalNow().ToString(format.addDateToTimeStamp ? "G" : "T") + "]";
    if (format.addLevel && record.level >= LogLevel::Debug && record.level <= LogLevel::Critical) {
        Append(text, ' ', kLevelStrings[static_cast<int>(record.level)]);
    }
    if (format.addLoggerName && format.loggerNamePosition == LoggerNamePosition::Leading &&
        !record.loggerName.empty()) {
        Append(text, ' ', Shortened('.', record.loggerName, format.addLoggerNamePrefix) + ":");
    }
    return text;
}

// With all parts on and short names this gives "Cart:Buy() at cart.cpp:42". A negative line number
// is left out, and an empty result makes Format drop the parentheses too.
std::string Origin(const FormatSettings& format, const LogRecord& record) {
    const Caller& caller = record.caller;
    std::string text;
    if (format.addLoggerName && format.loggerNamePosition == LoggerNamePosition::Trailing) {
        text = Shortened('.', record.loggerName, format.addLoggerNamePrefix);
    }
    if (format.addCallerMemberName && !caller.function.empty()) Append(text, ':', caller.memberName() + "()");
    if (format.addCallerFile && !caller.filePath.empty()) {
        Append(text, ' ', "at " + Shortened('/', caller.filePath, format.addCallerFilePath));
        if (format.addCallerLineNumber && caller.lineNumber >= 0) Append(text, ':', Base::ToText(caller.lineNumber));
    }
    return text;
}

}  // namespace

std::string Caller::memberName() const { return SplitName(function).second; }

std::string Caller::className() const { return SplitName(function).first; }

StackTrace CaptureStackTrace(const Caller& caller) {
    struct Walk {
        StackTrace trace;
        /// Frames whose stack pointer lies below this are the caller's and those that it called; null once passed.
        const void* callerFrame;
        /// The code address in the caller's own frame, the last of those.
        uintptr_t callerAddress = 0;
        /// Without the caller's frame, the logging classes are known by name only.
        bool skipsByName;
    } walk{{}, caller.frame, 0, caller.frame == nullptr};
    if (!caller.filePath.empty()) {
        walk.trace.push_back(
            {caller.className(), caller.memberName(), std::string(caller.filePath), caller.lineNumber});
    }
    // Captures nothing, since the unwinder takes a plain function pointer; the state travels
    // through the second argument.
    const auto step = [](_Unwind_Context* context, void* state) {
        constexpr size_t kMostFrames = 32;
        Walk& walk = *static_cast<Walk*>(state);
        const auto add = [&](uintptr_t address) {
            // A return address lies just past its call.
            StackFrame frame = FrameAt(reinterpret_cast<void*>(address - 1));
            // Free functions of the namespace are caught as well, because their class name is the
            // namespace itself.
            if (!walk.skipsByName || !frame.className.starts_with("Qev.Diagnostics"))
                walk.trace.push_back(std::move(frame));
        };
        const uintptr_t address = _Unwind_GetIP(context);
        if (address == 0) return _URC_END_OF_STACK;
        // Here this is the stack pointer of the frame that `address` is in.
        if (walk.callerFrame && _Unwind_GetCFA(context) <= reinterpret_cast<uintptr_t>(walk.callerFrame)) {
            walk.callerAddress = address;
            return _URC_NO_REASON;
        }
        if (walk.callerFrame) {
            walk.callerFrame = nullptr;
            // Only needed when no source file was given; otherwise the caller already heads the
            // trace, with its file and line.
            if (walk.trace.empty() && walk.callerAddress != 0) add(walk.callerAddress);
        }
        add(address);
        return walk.trace.size() < kMostFrames ? _URC_NO_REASON : _URC_END_OF_STACK;
    };
    _Unwind_Backtrace(step, &walk);
    return std::move(walk.trace);
}

std::string LogFormatter::Format(const FormatSettings& formatSettings, const LogRecord& record) const {
    const std::string message = Base::TrimEnd(record.message);
    // A message of several lines gets its context and origin on lines of their own.
    const char separator = Base::Contains(message, "\n") ? '\n' : ' ';

    std::string text = Heading(formatSettings, record);
    Append(text, ' ', message);
    if (formatSettings.addContext && !record.context.isNull())
        Append(text, separator, "(context: " + record.context.ToString() + ")");
    if (const std::string origin = Origin(formatSettings, record); !origin.empty())
        Append(text, separator, "(" + origin + ")");
    if (formatSettings.addStackTrace) {
        for (const StackFrame& frame : record.stackTrace) {
            const std::string file = Shortened('/', frame.filePath, formatSettings.addStackTracePaths);
            Append(text, '\n',
                   Base::Format("{0}:{1}() (at {2}:{3})", frame.className, frame.methodName, file, frame.lineNumber));
        }
    }
    // Done last so that stack frames are indented too: "a\nb" with an origin becomes "a", then "b"
    // and the origin, each after a tab. The trim also removes the blank that an empty message
    // leaves behind the heading.
    return Base::TrimEnd(Base::Replace(text, "\n", "\n\t"));
}

}  // namespace Qev::Diagnostics
