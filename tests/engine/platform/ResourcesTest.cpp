/*
 * Exercises resource lookup by name on a temporary assets directory, with texts under "text" and
 * pictures under "images". Tests write real files, ask for them by a name without extension, and
 * check both the result and the reason given on failure. Pictures are cached and can also be
 * registered from memory, so several tests depend on the order of loading and registering. Names
 * are checked before use, so that a lookup stays inside the assets directory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/platform/Resources.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Writes a w x h PNG whose every pixel is `rgba`.
void WritePng(const fs::path& file, int w, int h, glm::u8vec4 rgba) {
  fs::create_directories(file.parent_path());
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {rgba.r, rgba.g, rgba.b, rgba.a});
  // A failed ASSERT in a helper returns from the helper only; the calling test is marked as failed
  // but carries on. The last stbi argument is the row length in bytes, 4 for each pixel.
  ASSERT_NE(stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4), 0);
}

// Each test gets a new directory. The assets sit one level below it, which leaves room for files
// that are outside the assets yet still temporary.
class ResourcesTest : public ::testing::Test {
 protected:
  fs::path Assets() const { return dir.path() / "assets"; }
  TempDir dir;
};

TEST_F(ResourcesTest, TextComesBackAsStoredCarriageReturnsIncluded) {
  // The empty line and the missing final newline must survive as well, so splitting into lines is
  // left to the caller.
  WriteFile(Assets() / "text" / "usernames.txt", "ana\r\nbo\r\n\r\ncy");
  Resources resources(Assets());
  EXPECT_EQ(resources.LoadText("usernames"), "ana\r\nbo\r\n\r\ncy");
  std::string error;
  EXPECT_EQ(resources.LoadText("missing", &error), std::nullopt);
  EXPECT_THAT(error, ::testing::HasSubstr("text \"missing\""));
  EXPECT_THAT(error, ::testing::HasSubstr("not found"));
}

TEST_F(ResourcesTest, ImageIsDecodedToRgbaAndCached) {
  WritePng(Assets() / "images" / "Buttons" / "button_yellow.png", 3, 2, {250, 200, 20, 255});
  Resources resources(Assets());
  auto image = resources.LoadImage("Buttons/button_yellow");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels.size(), 3u * 2u * 4u);
  // Column 2, row 1 is the last pixel of the 3 x 2 picture, so swapped coordinates or a wrong row
  // length would show up here.
  EXPECT_EQ(image->At(2, 1), glm::u8vec4(250, 200, 20, 255));
  EXPECT_EQ(image->name, "button_yellow");
  EXPECT_EQ(image->resource, "Buttons/button_yellow");
  // This compares pointers, not pixels.
  EXPECT_EQ(resources.LoadImage("Buttons/button_yellow"),
            image);  // the same picture, not a second copy
}

TEST_F(ResourcesTest, BrokenOrMissingImageGivesNoPictureAndSaysWhy) {
  WriteFile(Assets() / "images" / "Buttons" / "button_gray.png", "not a png at all");
  Resources resources(Assets());
  std::string error;
  EXPECT_EQ(resources.LoadImage("Buttons/button_gray", &error), nullptr);
  EXPECT_THAT(error, ::testing::HasSubstr("not a readable PNG"));
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // Clearing the text shows that the second call fills it in again instead of leaving the old
  // message standing.
  error.clear();
  EXPECT_EQ(resources.LoadImage("Buttons/button_gray", &error),
            nullptr);  // the miss is cached with its reason
  EXPECT_THAT(error, ::testing::HasSubstr("button_gray"));
  EXPECT_EQ(resources.LoadImage("Buttons/button_red", &error), nullptr);
  EXPECT_THAT(error, ::testing::HasSubstr("not found"));
}

TEST_F(ResourcesTest, ImageSetIsSortedByNameAndNamedByStem) {
  const fs::path set = Assets() / "images" / "Avatars";
  WritePng(set / "owl.png", 1, 1, {1, 0, 0, 255});
  WritePng(set / "Bear.png", 1, 1, {2, 0, 0, 255});
  WritePng(set / "cat.png", 1, 1, {3, 0, 0, 255});
  // Neither the text file nor the picture in the subfolder may appear in the set: only PNG files
  // directly in the folder count.
  WriteFile(set / "notes.txt", "not an image");
  WritePng(set / "nested" / "deep.png", 1, 1, {4, 0, 0, 255});
  // A picture that cannot be decoded is left out and named in the error, while the rest of the set
  // is still returned.
  WriteFile(set / "torn.png", "\x89PNG broken");
  Resources resources(Assets());
  PixelBuffer fox;
  fox.width = fox.height = 1;
  fox.pixels = {5, 0, 0, 255};
  // A registered picture joins the set by the folder part of its name, although no such file
  // exists, and is sorted in among the files.
  ASSERT_TRUE(resources.RegisterImage("Avatars/fox", fox));

  std::string error;
  const auto avatars = resources.LoadImageSet("Avatars", &error);
  std::vector<std::string> names;
  for (const auto& a : avatars) names.push_back(a->name);
  EXPECT_THAT(names,
              ::testing::ElementsAre("Bear", "cat", "fox", "owl"));  // byte order: capitals first
  EXPECT_THAT(error, ::testing::HasSubstr("torn"));
  EXPECT_EQ(resources.LoadImage("Avatars/cat"),
            avatars[1]);  // set members are ordinary resources too
  EXPECT_TRUE(resources.LoadImageSet("Nothing").empty());
}

TEST_F(ResourcesTest, RegisteredImageIsFoundBeforeAFile) {
  WritePng(Assets() / "images" / "Buttons" / "button_yellow.png", 1, 1, {0, 0, 0, 255});
  Resources resources(Assets());
  // Loading first puts the file's picture in the cache, so the registration has to replace a
  // cached entry and not merely come before a file that was never read.
  ASSERT_NE(resources.LoadImage("Buttons/button_yellow"), nullptr);
  PixelBuffer drawn;
  drawn.width = drawn.height = 1;
  drawn.pixels = {255, 220, 0, 255};
  ASSERT_TRUE(resources.RegisterImage("Buttons/button_yellow", drawn));
  auto image = resources.LoadImage("Buttons/button_yellow");
  EXPECT_EQ(image->At(0, 0), glm::u8vec4(255, 220, 0, 255));
  EXPECT_EQ(image->name, "button_yellow");
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheAssetsDirectoryAreRejected) {
  WriteFile(dir.path() / "secret.txt", "password");
  WriteFile(Assets() / "text" / "ok.txt", "fine");
  Resources resources(Assets());
  const std::pair<const char*, const char*> cases[] = {
      {"../secret", "\"..\""},
      {"sub/../../secret", "\"..\""},
      {"/etc/passwd", "absolute"},
      {"..\\secret", "backslash"},
      {"", "empty"},
      {"a//b", "empty path part"},
      {"./ok", "\".\" part"},
      {"ok/", "empty path part"},
  };
  for (const auto& [name, why] : cases) {
    // A new string for each name keeps a message from an earlier case from satisfying the checks.
    std::string error;
    EXPECT_EQ(resources.LoadText(name, &error), std::nullopt) << name;
    EXPECT_THAT(error, ::testing::HasSubstr("rejected")) << name;
    EXPECT_THAT(error, ::testing::HasSubstr(why)) << name;
    EXPECT_EQ(resources.LoadImage(name), nullptr) << name;
    EXPECT_TRUE(resources.LoadImageSet(name).empty()) << name;
    EXPECT_FALSE(resources.RegisterImage(name, PixelBuffer{})) << name;
  }
  std::string error;
  // The explicit length keeps the NUL and the "x" after it. Without it the string would end at
  // "ok", which is a valid name and would load.
  EXPECT_EQ(resources.LoadText(std::string("ok\0x", 4), &error), std::nullopt);
  EXPECT_THAT(error, ::testing::HasSubstr("NUL"));
  EXPECT_EQ(resources.LoadText("ok"), "fine");
}

}  // namespace
}  // namespace engine::test
