/*
 * Recolours and animates UI graphics at run time by writing parameters into cloned materials,
 * which leaves the assigned originals unchanged. The saturation group and HSV remember what they
 * last applied and write again only after a change, while the glare effect writes on every update.
 * The group's control merely stores a saturation, which the group picks up in its own update.
 */
#include "ui/toolkit/material_effects.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

using Engine::Color;
using Engine::Vector4;

Color UISaturateGroup::ColorToGrayScale(Color color) {
    // The weights add up to 1, so white stays white, and pure red becomes a grey of .3.
    const float gray = .3f * color.r + .59f * color.g + .11f * color.b;
    return {gray, gray, gray, color.a};
}

void UISaturateGroup::OnEnabled() {
    _material = Base::Deref(material).Clone();
    _material->EnableKeyword("_UI_SATURATION_CONTROL");
    // The new copy has not been given the saturation yet.
    _saturate = -1;
    // The list is rebuilt on each enable, with the colour a label has at that moment as its
    // full-saturation colour.
    _richText.clear();
    for (const Engine::Handle<Engine::Graphic>& graphic : graphics) {
        if (dynamic_cast<Engine::RichLabel*>(graphic.get())) {
            _richText.push_back({graphic->color(), graphic});
        } else {
            graphic->SetMaterial(_material);
        }
    }
}

void UISaturateGroup::OnUpdate() {
    // After enabling, _saturate is -1, so a Saturate from 0 to 1 is written at once. Later, going
    // from .5 to .505 is skipped but .52 is written, since the comparison is with the last applied
    // value.
    if (!_material || std::abs(_saturate - Saturate) <= .01f) return;
    _saturate = Saturate;
    _material->SetFloat("_Saturation", _saturate);
    for (const auto& [color, text] : _richText) {
        // Blending starts from the stored colour, not the label's present one, so repeated changes
        // don't add up.
        if (text) text->SetColor(Color::Lerp(ColorToGrayScale(color), color, _saturate));
    }
}

void UISaturateGroupControl::OnDisabled() {
    if (targetSaturateGroup) targetSaturateGroup->Saturate = onDisableSaturateValue;
}

Color HSV::color() const { return sprite->color(); }

void HSV::SetColor(Color color) const { sprite->SetColor(color); }

void HSV::OnUpdate() {
    const std::array values{Hue, Saturate, Value, Brightness, Contrast, Factor};
    // The exchange stores the new values and yields the old ones; the empty optional of the first
    // update equals no array, so that update goes through.
    if (std::exchange(_applied, values) == values) return;
    EnsureWorkingMaterial();
    if (!_work) return;
    SetColorMatrix();
    const float contrast = (Contrast + 100) / 100;
    // Contrast 0 gives 1, 50 gives 1.5 squared or 2.25, and -100 gives 0, which is raised to
    // .0001.
    _work->SetFloat("_Contrast", Engine::Math::Clamp(contrast * contrast, .0001f, 100));
    _work->SetFloat("_Brightness", Brightness);
    _work->SetFloat("_Factor", Factor);
}

void HSV::EnsureWorkingMaterial() {
    if (_work || !material || !sprite || !sprite->texture()) return;
    _work = material->Clone();
    _work->SetMainTexture(sprite->texture());
    sprite->SetMaterial(_work);
}

// The colour is turned about the luminance axis of the YIQ space.
void HSV::SetColorMatrix() const {
    // At hue 0 with saturation and value 1, u is 1 and w is 0, and the first row comes to (1, 0,
    // 0), which leaves red as it was. At saturation 0 the rows all hold the luminance weights,
    // which gives grey.
    const float u = Value * Saturate * std::cos(Hue * Engine::Math::DegreesToRadians);
    const float w = Value * Saturate * std::sin(Hue * Engine::Math::DegreesToRadians);
    const Vector4 luminance = Vector4{.299f, .587f, .114f} * Value;
    _work->SetVector("_Row1", luminance + Vector4{.701f, -.587f, -.114f} * u + Vector4{.168f, .330f, -.497f} * w);
    _work->SetVector("_Row2", luminance + Vector4{-.299f, .413f, -.114f} * u + Vector4{-.328f, .035f, .292f} * w);
    _work->SetVector("_Row3", luminance + Vector4{-.3f, -.588f, .886f} * u + Vector4{1.25f, -1.05f, -.203f} * w);
}

void UIGlareEffect::OnCreated() {
    materialGlare = Base::Deref(materialGlare).Clone();
    for (Engine::Graphic* graphic : GetComponents<Engine::Graphic>()) graphic->SetMaterial(materialGlare);
    const auto runClock = [this, id = Engine::PropertyId("_LinearGlareSecondaryParams")] {
        // The clock is the z component kept in the material itself; at speed 2 a frame of .02 s
        // adds .04. The speed is read each frame, so changes take effect at once.
        const Vector4 step{0, 0, Base::FrameLoop::Current().deltaTime() * speed, 0};
        materialGlare->SetVector(id, materialGlare->GetVector(id) + step);
    };
    Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update, runClock).AddTo(*this);
}
