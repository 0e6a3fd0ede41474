/*
 * Draws developer windows with Dear ImGui on top of the game. Each subscription from `OnGui` holds
 * the one shared `Host`, which makes the library's context on first use and destroys it when the
 * last subscription ends. In the Layout phase the host copies pointer input into the library, runs
 * the drawers between `NewFrame` and `Render`, and turns the resulting triangles into canvas
 * meshes. The widget functions act on the library's current window, so they belong inside a
 * drawer, and all but `Window` itself inside its `content`.
 */
#include "engine/gui/gui.h"

#include "base/frame_loop.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/canvas_mesh.h"

#include <imgui.h>

#include <limits>

namespace Engine::Gui {
namespace {

/// Dear ImGui refuses a frame that takes no time.
constexpr float ShortestFrame = 1e-4f;

ImVec2 ToGui(Vector2 vector) { return {vector.x, vector.y}; }
ImVec4 ToGui(Color color) { return {color.r, color.g, color.b, color.a}; }
// Converts between the engine's y, which grows upward, and the library's, which grows downward. It
// is its own inverse: on a screen 1920 high, 100 becomes 1820 and 1820 becomes 100.
float FlipY(float y) { return Screen::size().y - y; }

/// Overrides a style colour for as long as it lives.
class StyleColor {
public:
    // Without a colour nothing is pushed and the count is 0, so the destructor pops nothing and
    // the library's stack stays balanced.
    StyleColor(ImGuiCol role, std::optional<Color> color) : _count(color ? 1 : 0) {
        if (color) ImGui::PushStyleColor(role, ToGui(*color));
    }
    ~StyleColor() { ImGui::PopStyleColor(_count); }

private:
    int _count;
};

/// The Dear ImGui context: it feeds it from `Input` and turns its output into an overlay canvas.
class Host : public std::enable_shared_from_this<Host> {
public:
    using Drawer = std::shared_ptr<std::function<void()>>;

    std::vector<Drawer> drawers;

    static std::shared_ptr<Host> Shared() {
        // Weak, so that only subscriptions and a running frame keep the host alive. After the last
        // one ends, the next `OnGui` builds a new context and font.
        static std::weak_ptr<Host> current;
        auto host = current.lock();
        if (!host) current = host = std::make_shared<Host>();
        return host;
    }

    Host() {
        ImGui::CreateContext();
        // Without a file name the library does not write window positions to disk.
        ImGui::GetIO().IniFilename = nullptr;
        MakeFontTexture();
        _canvas.sortingOrder = std::numeric_limits<int>::max();
        // The frame holds the host, since a drawer may end the last subscription.
        _frames =
            Base::FrameLoop::Current().Subscribe(Base::FramePhase::Layout, [this] { shared_from_this()->RunFrame(); });
    }

    ~Host() {
        // The frame callback has to go before the context, since `RunFrame` needs one.
        _frames.Dispose();
        ImGui::DestroyContext();
    }

private:
    void MakeFontTexture() {
        unsigned char* coverage = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&coverage, &width, &height);
        Bitmap bitmap(width, height);
        for (Color32& pixel : bitmap.pixels) {
            // Coverage goes into all four channels, which makes white already multiplied by its
            // alpha: a coverage of 128 gives {128, 128, 128, 128}.
            pixel = {*coverage, *coverage, *coverage, *coverage};
            ++coverage;
        }
        _font = std::make_shared<Texture2D>(bitmap);
    }

    void RunFrame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ToGui(Screen::size());
        io.DeltaTime = std::max(ShortestFrame, Base::FrameLoop::Current().unscaledDeltaTime());
        io.MousePos = {Input::mousePosition().x, FlipY(Input::mousePosition().y)};
        io.MouseDown[0] = Input::GetMouseButton(0);
        io.MouseWheel = Input::mouseScrollDelta().y;
        ImGui::NewFrame();
        // Drawers may subscribe or dispose while they run, so the loop goes over a copy, which
        // also keeps a drawer alive that ends itself. The count skips one that an earlier drawer
        // removed in this frame; a new one first runs in the next frame.
        for (const Drawer& drawer : std::vector(drawers)) {
            if (std::count(drawers.begin(), drawers.end(), drawer) > 0) Base::FrameLoop::Current().RunGuarded(*drawer);
        }
        ImGui::Render();
        _canvas.Clear();
        const ImDrawData& output = *ImGui::GetDrawData();
        for (int i = 0; i < output.CmdListsCount; ++i) AddToCanvas(*output.CmdLists[i]);
    }

    void AddToCanvas(const ImDrawList& list) {
        std::vector<Vertex> vertices;
        for (const ImDrawVert& vertex : list.VtxBuffer) {
            const ImVec4 color = ImGui::ColorConvertU32ToFloat4(vertex.col);
            vertices.push_back({{vertex.pos.x, FlipY(vertex.pos.y)},
                                Color{color.x, color.y, color.z, color.w},
                                {vertex.uv.x, vertex.uv.y}});
        }
        // Indices count from the start of the list's vertices, so each command passes them all and
        // picks its own triangles. The font texture serves plain shapes too, because the atlas
        // holds a white pixel for them.
        for (const ImDrawCmd& command : list.CmdBuffer) {
            const ImDrawIdx* first = list.IdxBuffer.Data + command.IdxOffset;
            const auto [left, top, right, bottom] = command.ClipRect;
            // Flipping swaps the vertical edges: on a screen 1920 high, a clip from 100 down to
            // 300 becomes y 1620 to 1820.
            _canvas.Add(vertices, std::vector<uint32_t>(first, first + command.ElemCount),
                        {.texture = _font, .clip = Rect::FromMinMax({left, FlipY(bottom)}, {right, FlipY(top)})});
        }
    }

    std::shared_ptr<Texture> _font;
    CanvasMesh _canvas;
    Base::Disposable _frames;
};

}  // namespace

Base::Disposable OnGui(std::function<void()> draw) {
    auto host = Host::Shared();
    auto drawer = host->drawers.emplace_back(std::make_shared<std::function<void()>>(std::move(draw)));
    // The subscription gives up its host as it ends, even if the disposable lives on. The
    // exchanged pointer lasts until the erase is done, so the list is not destroyed under it.
    // Drawers are compared by pointer, so equal functions stay separate.
    return Base::Disposable::CreateSubscription(
        [host, drawer]() mutable { std::erase(std::exchange(host, nullptr)->drawers, drawer); });
}

void Window(const std::string& id, const Rect& area, const std::function<void()>& content,
            std::optional<Color> background) {
    ImGui::SetNextWindowPos(ToGui(area.position()));
    ImGui::SetNextWindowSize(ToGui(area.size()));
    const StyleColor color(ImGuiCol_WindowBg, background);
    ImGui::Begin(id.c_str(), nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove);
    // A window that is left open would abort the program at the end of the frame.
    Base::FrameLoop::Current().RunGuarded(content);
    ImGui::End();
}

void Label(const std::string& text, Color color) {
    const StyleColor textColor(ImGuiCol_Text, color);
    // Unformatted, so a percent sign in the text is printed as it is.
    ImGui::TextUnformatted(text.c_str());
}

// The text is also the button's identity, so buttons in the same window need different texts.
bool Button(const std::string& text, Vector2 size, std::optional<Color> background) {
    const StyleColor color(ImGuiCol_Button, background);
    // Red and green decide whether the text turns black: yellow (1, 1, 0) sums to 2 and gets black
    // text, blue (0, 0, 1) sums to 0 and keeps the style's colour.
    const bool isLight = background && background->r + background->g > 1.5f;
    const StyleColor textColor(ImGuiCol_Text, isLight ? std::optional(Color::black) : std::nullopt);
    return ImGui::Button(text.c_str(), ToGui(size));
}

bool ButtonAt(const std::string& text, const Rect& area, std::optional<Color> background) {
    // The library subtracts the scroll from a cursor position, so adding it first cancels it: with
    // y 10 and a scroll of 200, the cursor goes to 210 and the button appears at 10.
    ImGui::SetCursorPos({area.x, area.y + ImGui::GetScrollY()});
    return Button(text, area.size(), background);
}

Vector2 availableSize() { return {ImGui::GetContentRegionAvail().x, ImGui::GetContentRegionAvail().y}; }
float contentRight() {
    // The scroll bar's width is taken off even while no bar shows, so the edge does not jump when
    // one appears.
    return ImGui::GetWindowWidth() - ImGui::GetStyle().ScrollbarSize - ImGui::GetStyle().WindowPadding.x;
}

std::optional<Vector2> dragDelta() {
    // A pressed button becomes the active item and would otherwise hide the hover, so a drag that
    // starts on a button would not count.
    const bool isOver = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (!isOver || !ImGui::IsMouseDragging(ImGuiMouseButton_Left)) return std::nullopt;
    return Vector2{ImGui::GetIO().MouseDelta.x, ImGui::GetIO().MouseDelta.y};
}

// The new position applies when the window next begins. Until then `GetScrollY` gives the old one,
// so two calls in a frame do not add up.
void ScrollBy(float pixels) { ImGui::SetScrollY(ImGui::GetScrollY() + pixels); }
void ScrollToEnd() { ImGui::SetScrollHereY(1); }

}  // namespace Engine::Gui
