/*
 * Shows the values of view model streams on images: textures, sprites, fill amounts and colors.
 * Each method passes its stream to FollowImage with a small function that applies one value, and
 * FollowImage decides what happens when there is no image. The methods differ mainly in how they
 * treat an empty value, which may be ignored, clear the image or be replaced with a default.
 */
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "foundation/resources/resource_manager.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Image;
using Engine::RawImage;
using Qev::Qaz::ResourceManager;
using TexturePtr = std::shared_ptr<Engine::Texture>;

// Resets the UV rectangle along with the texture. Otherwise a part chosen for the former texture,
// such as {0, 0, 0.5, 1}, would cut the new one in half.
void ShowWhole(RawImage& image, const TexturePtr& texture) {
    image.SetTexture(texture);
    image.SetUvRect({0, 0, 1, 1});
}

/// Checks nothing first: a missing stream fails as it is subscribed, and each value for an image that was never
/// given is an error offered to the binder. One for an image that has been destroyed since is dropped.
template <class T, class Target, class F>
void FollowImage(ITypedBinder& binder, const Rx::Observable<T>& stream, Target* image, Bindings& container, F apply) {
    // Looks at the image only once, as the binding is made; the stream is still subscribed to, so
    // the error comes with a value and not from this call.
    if (!image) {
        stream
            .Subscribe([&binder](const T&) {
                // Thrown inside Guard, so that the binder gets the error and not the stream's
                // source.
                binder.Guard([] { throw Base::NullReferenceException("There is no image to show the value on."); });
            })
            .AddTo(container);
        return;
    }
    Follow(binder, stream, image, container, apply);
}

}  // namespace

void ITypedBinder::BindImageRawToObservableIGameTexture(const TextureStream& observable, RawImage* image,
                                                        Bindings& container) {
    FollowImage(*this, observable, image, container, [](RawImage& target, const TexturePtr& texture) {
        // A null texture is ignored, and the image keeps the one it had.
        if (texture) ShowWhole(target, texture);
    });
}

void ITypedBinder::BindImageRawToObservableTexture(const TextStream& observable, RawImage* image, Bindings& container) {
    FollowImage(*this, observable, image, container, [](RawImage& target, const std::string& path) {
        // The path is handed to the loader as it comes, with no special case for an empty one.
        ShowWhole(target, ResourceManager::LoadTexture(path));
    });
}

void ITypedBinder::BindImageObservableTexture(const TextureStream& observable, Image* image, Bindings& container) {
    FollowImage(*this, observable, image, container, [](Image& target, const TexturePtr& texture) {
        // Null leaves the former sprite in place, unlike the empty path in the string version,
        // which removes it.
        if (texture) target.SetSprite(ResourceManager::MakeSpriteFromTexture(texture));
    });
}

void ITypedBinder::BindImageObservableStringTexture(const TextStream& observable, Image* image, Bindings& container) {
    FollowImage(*this, observable, image, container, [](Image& target, const std::string& path) {
        // An empty path clears the sprite without asking the loader.
        target.SetSprite(path.empty() ? nullptr : ResourceManager::LoadSprite(path));
    });
}

void ITypedBinder::BindImageObservableFill(const Rx::Observable<float>& observable, Image* image, Bindings& container) {
    // The amount goes to the setter as it is; no range is enforced here.
    FollowImage(*this, observable, image, container, &Image::SetFillAmount);
}

void ITypedBinder::BindImageObservableColor(const Rx::Observable<Engine::Color>& observable, Image* image,
                                            Bindings& container) {
    FollowImage(*this, observable, image, container, &Image::SetColor);
}

void ITypedBinder::BindImageObservableHtmlColor(const TextStream& observable, Image* image, Bindings& container) {
    FollowImage(*this, observable, image, container, [](Image& target, const std::string& text) {
        // Text that cannot be parsed turns the image white, so the color of the former value does
        // not linger.
        target.SetColor(Engine::Color::ParseHtml(text).value_or(Engine::Color::white));
    });
}

}  // namespace Vyx::RxMvvm
