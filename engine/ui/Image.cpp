/*
 * Keeps a sprite's name and its picture in step: one SetSprite derives the name from the picture,
 * the other looks the picture up by its name.
 */
#include "engine/ui/Image.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"
#include "engine/ui/SpriteLibrary.h"

namespace engine {

void Image::Describe(FieldVisitor& v) {
  DescribeGraphic(v);
  v.Field("sprite", sprite_);
  v.Field("fillMethod", fillMethod,
          EnumRange(FillMethod::None, FillMethod::Radial, "0 none, 1 horizontal, 2 radial"));
  v.Field("fillAmount", fillAmount);
}

void Image::OnCreate() {
  // A sprite named by the scene file (or copied in a clone) is looked up once, here.
  if (!sprite_.empty() && !spriteImage_) SetSprite(std::string_view(sprite_));
}

void Image::SetSprite(std::shared_ptr<const PixelBuffer> picture) {
  // The name has to be read before the move below empties `picture`.
  sprite_ = !picture                     ? std::string()
            : !picture->resource.empty() ? picture->resource
                                         : picture->name;
  spriteImage_ = std::move(picture);
}

void Image::SetSprite(std::string_view name) {
  // Copied first because `name` may be a view of sprite_ itself, as it is when called from
  // OnCreate.
  std::string wanted(name);
  const SpriteLibrary* library = scene().FindService<SpriteLibrary>();
  spriteImage_ = library ? library->Find(wanted) : nullptr;
  sprite_ = std::move(wanted);
}

}  // namespace engine
