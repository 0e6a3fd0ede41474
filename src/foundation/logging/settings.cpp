#include "foundation/logging/settings.h"

#include <pugixml.hpp>
#include <span>
#include <sstream>

#include "base/file.h"
#include "base/numeric.h"
#include "base/text.h"
#include "foundation/storage/save_file.h"

namespace Qev::Diagnostics {
namespace {

using Names = std::span<const char* const>;

constexpr const char* TAG_FORMAT = "Format";
constexpr const char* TAG_LOGGER = "Logger";
constexpr const char* TAGATTR_NAME = "name";

constexpr const char* kLevels[] = {"NotSet", "Debug", "Info", "Warn", "Error", "Critical", "Nothing"};
constexpr const char* kCaptures[] = {"NotSet", "DontCapture", "Capture"};
constexpr const char* kPositions[] = {"Trailing", "Leading"};

constexpr std::pair<const char*, bool FormatSettings::*> kFlags[] = {
    {"addCallerFilePath", &FormatSettings::addCallerFilePath},
    {"addCallerFile", &FormatSettings::addCallerFile},
    {"addCallerLineNumber", &FormatSettings::addCallerLineNumber},
    {"addCallerMemberName", &FormatSettings::addCallerMemberName},
    {"addContext", &FormatSettings::addContext},
    {"addDateToTimeStamp", &FormatSettings::addDateToTimeStamp},
    {"addLevel", &FormatSettings::addLevel},
    {"addLoggerName", &FormatSettings::addLoggerName},
    {"addLoggerNamePrefix", &FormatSettings::addLoggerNamePrefix},
    {"addStackTrace", &FormatSettings::addStackTrace},
    {"addStackTracePaths", &FormatSettings::addStackTracePaths},
    {"addTimeStamp", &FormatSettings::addTimeStamp}};

/// A missing attribute gives the first constant.
template <class Enum>
Enum ReadEnum(pugi::xml_attribute attribute, Names names) {
    if (!attribute) return Enum{};
    const int named = Base::IndexOf(names, Base::Trim(attribute.value()));
    const std::optional<int> value = named >= 0 ? named : Base::TryParse<int>(attribute.value());
    if (!value)
        throw Base::ArgumentException(Base::Format("'{0}' is not a valid {1}", attribute.value(), attribute.name()));
    return static_cast<Enum>(*value);
}

template <class Enum>
void WriteEnum(pugi::xml_node element, const char* attribute, Enum value, Names names) {
    const auto index = static_cast<size_t>(value);
    element.append_attribute(attribute) = index < names.size() ? names[index] : Base::ToText(value, "D").c_str();
}

std::string NameOf(pugi::xml_node element, std::string_view complaint = "{0} has no name attribute") {
    const pugi::xml_attribute name = element.attribute(TAGATTR_NAME);
    if (!name) throw Base::InvalidDataException(Base::Format(complaint, element.name(), TAG_LOGGER));
    return name.value();
}

pugi::xml_node AppendNamed(pugi::xml_node parent, const char* tag, const std::string& name) {
    pugi::xml_node element = parent.append_child(tag);
    element.append_attribute(TAGATTR_NAME) = name.c_str();
    return element;
}

std::optional<FormatSettings> ReadFormat(pugi::xml_node element) {
    const pugi::xml_attribute position = element.attribute("loggerNamePosition");
    FormatSettings format{.loggerNamePosition = ReadEnum<LoggerNamePosition>(position, kPositions)};
    bool isGiven = position;
    for (const auto& [name, flag] : kFlags) {
        if (!element.attribute(name)) continue;
        format.*flag = Base::Parse<bool>(element.attribute(name).value());
        isGiven = true;
    }
    return isGiven ? std::optional(format) : std::nullopt;
}

void WriteFormat(pugi::xml_node element, const FormatSettings& format) {
    for (const auto& [name, flag] : kFlags) {
        if (format.*flag) element.append_attribute(name) = "True";
    }
    if (format.loggerNamePosition == LoggerNamePosition::Leading) {
        WriteEnum(element, "loggerNamePosition", format.loggerNamePosition, kPositions);
    }
}

LoggerSettings ReadLogger(pugi::xml_node element) {
    LoggerSettings logger{ReadEnum<LoggerCaptureStackTrace>(element.attribute("captureStackTrace"), kCaptures)};
    for (const pugi::xml_node stream : element.child("logLevels").children(TAG_FORMAT)) {
        const std::string name = NameOf(stream, "{0} inside {1} must have name attribute");
        logger.logLevels.Add(name, ReadEnum<LogLevel>(stream.attribute("LogLevel"), kLevels));
    }
    return logger;
}

void WriteLogger(pugi::xml_node element, const LoggerSettings& logger) {
    if (logger.captureStackTrace != LoggerCaptureStackTrace::NotSet) {
        WriteEnum(element, "captureStackTrace", logger.captureStackTrace, kCaptures);
    }
    if (logger.logLevels.empty()) return;
    const pugi::xml_node levels = element.append_child("logLevels");
    for (const auto& [stream, level] : logger.logLevels)
        WriteEnum(AppendNamed(levels, TAG_FORMAT, stream), "LogLevel", level, kLevels);
}

pugi::xml_node LoadRoot(pugi::xml_document& document, std::istream& stream) {
    const pugi::xml_parse_result result = document.load(stream, pugi::parse_default | pugi::parse_doctype);
    if (!result)
        throw Base::InvalidDataException(Base::Format("{0} at offset {1}", result.description(), result.offset));
    if (document.find_child([](pugi::xml_node node) { return node.type() == pugi::node_doctype; })) {
        throw Base::InvalidDataException("A document type definition is not allowed in the logging settings");
    }
    if (document.document_element().name() != std::string_view("LoggingSettings")) {
        throw Base::InvalidDataException("The root element must be LoggingSettings");
    }
    return document.document_element();
}

}  // namespace

void LoggingSettingsSerialization::Serialize(const LoggingSettings& loggingSettings, std::ostream& stream) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("LoggingSettings");
    const pugi::xml_node formats = root.append_child("formatSettings");
    for (const auto& [name, format] : loggingSettings.formatSettings) {
        WriteFormat(AppendNamed(formats, TAG_FORMAT, name), format.value_or(FormatSettings{}));
    }
    const pugi::xml_node loggers = root.append_child("loggerSettings");
    for (const auto& [name, logger] : loggingSettings.loggerSettings)
        WriteLogger(AppendNamed(loggers, TAG_LOGGER, name), logger);

    std::ostringstream text;
    document.save(text, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    stream << Base::Replace(Base::TrimEnd(text.str()), "\n", "\r\n") << std::flush;
}

std::optional<LoggingSettings> LoggingSettingsSerialization::Deserialize(std::istream& stream) {
    pugi::xml_document document;
    const pugi::xml_node root = LoadRoot(document, stream);
    const pugi::xml_node formats = root.child("formatSettings");
    const pugi::xml_node loggers = formats ? formats.next_sibling("loggerSettings") : root.child("loggerSettings");
    if (!formats && !loggers) return std::nullopt;

    LoggingSettings settings;
    for (const pugi::xml_node format : formats.children(TAG_FORMAT)) {
        const std::string name = NameOf(format);
        settings.formatSettings.Add(name, ReadFormat(format));
    }
    for (const pugi::xml_node logger : loggers.children(TAG_LOGGER)) {
        const std::string name = NameOf(logger);
        settings.loggerSettings.Add(name, ReadLogger(logger));
    }
    return settings;
}

std::optional<LoggingSettings> LoggingSettingsSerialization::LoadFromFile(const std::filesystem::path& filePath) {
    std::istringstream stream(Base::File::ReadAllText(filePath));
    return Deserialize(stream);
}

void LoggingSettingsSerialization::SaveToFile(const LoggingSettings& loggingSettings,
                                              const std::filesystem::path& filePath) {
    std::ostringstream stream;
    Serialize(loggingSettings, stream);
    Base::File::CreateDirectory(filePath.parent_path());
    // Beside the old file first, so that a failed save leaves the settings that were there.
    SaveFileUtility::SaveFile::WriteAllText(filePath, stream.str());
}

}  // namespace Qev::Diagnostics
