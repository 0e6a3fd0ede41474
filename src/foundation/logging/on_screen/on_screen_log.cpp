#include "foundation/logging/on_screen/on_screen_log.h"

#include <imgui.h>

#include "base/format.h"
#include "engine/scene/stage.h"

namespace Qev::Diagnostics {
namespace {

const ImVec4 kRed{1, 0, 0, 1};
const ImVec4 kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr float kDragSpeed = -5;
constexpr float kButtonTop = 2;
constexpr float kButtonGap = 8;

ImVec4 ColorOf(LogLevel level) {
    if (level <= LogLevel::Debug) return {1, 1, 1, 1};
    if (level == LogLevel::Info) return {0, 1, 1, 1};
    return level == LogLevel::Warn ? ImVec4{1, 0.4f, 0, 1} : kRed;
}

bool ColoredButton(const char* label, float left, Engine::Vector2 size, ImVec4 background) {
    ImGui::SetCursorPos({left, ImGui::GetScrollY() + kButtonTop});
    ImGui::PushStyleColor(ImGuiCol_Button, background);
    const bool pressed = ImGui::Button(label, {size.x, size.y});
    ImGui::PopStyleColor();
    return pressed;
}

}  // namespace

void OnScreenLog::OnCreated() {
    if (dontDestroy && !transform().parent()) Engine::Stage::Current().MakePersistent(sceneObject());
}

void OnScreenLog::Handle(const LogRecord& record, const std::string& formattedMessage) {
    const std::lock_guard lock(_bufferMutex);
    _logBuffer.push_back({record.level, formattedMessage});
}

void OnScreenLog::TakeWaitingRecords() {
    const std::lock_guard lock(_bufferMutex);
    std::ranges::move(std::exchange(_logBuffer, {}), std::back_inserter(_messages));
    while (Base::Count(_messages) > std::max(maxMessageCount, 0)) _messages.pop_front();
}

Engine::Rect OnScreenLog::CalcAbsoluteRect(const Engine::Rect& rect) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    return {rect.x * screen.x, rect.y * screen.y, rect.width * screen.x, rect.height * screen.y};
}

void OnScreenLog::Draw() {
    TakeWaitingRecords();
    if (!Visible() && !showOpenButton) return;

    const Engine::Rect area = CalcAbsoluteRect(Visible() ? windowRect : buttonRect);
    ImGui::SetNextWindowPos({area.x, area.y});
    ImGui::SetNextWindowSize({area.width, area.height});
    constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin(Base::Format("Log {0}", _id).c_str(), nullptr, kFixed);
    if (Visible()) {
        WindowProc();
    } else if (ImGui::Button("Log", ImGui::GetContentRegionAvail())) {
        SetVisible(true);
    }
    ImGui::End();
}

void OnScreenLog::WindowProc() {
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        ImGui::SetScrollY(ImGui::GetScrollY() + ImGui::GetIO().MouseDelta.y * kDragSpeed);
        autoScroll = false;
    }
    for (const auto& [level, text] : _messages) ImGui::TextColored(ColorOf(level), "%s", text.c_str());
    if (autoScroll) ImGui::SetScrollHereY(1);
    if (showControlButtons) DrawControlButtons();
}

void OnScreenLog::DrawControlButtons() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float closeLeft = ImGui::GetWindowWidth() - style.ScrollbarSize - style.WindowPadding.x - closeButtonSize.x;
    if (ColoredButton("X", closeLeft, closeButtonSize, kRed)) SetVisible(false);
    const ImVec4 background = autoScroll ? kYellow : style.Colors[ImGuiCol_Button];
    if (ColoredButton("AS", closeLeft - closeButtonSize.x - kButtonGap, closeButtonSize, background)) autoScroll = !autoScroll;
}

}  // namespace Qev::Diagnostics
