#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Compares the PNG at actualPath with tests/golden/NAME.png pixel for pixel and returns an empty string
// when they match, else what differs: how many pixels, their bounding box and the difference picture
// (see ComparePictures) written to golden-diff/NAME.diff.png in the build folder, beside a copy of the
// new picture. With HALVERN_UPDATE_GOLDEN=1 in the environment (make golden) it copies actualPath over
// the golden file instead and returns "".
std::string CompareWithGolden(const std::string& actualPath, const std::string& name);

// Compares two PNGs pixel for pixel; "" when they are the same. Otherwise it writes to diffPath one
// picture of three panels side by side (the golden picture, the new one, and the new one faded with
// every differing pixel in bright magenta) and returns the count and bounding box of the differing
// pixels, naming diffPath. Pictures of different sizes are only reported.
std::string ComparePictures(const std::string& actualPath, const std::string& goldenPath, const std::string& diffPath);

// Reads a PNG as 0xAARRGGBB pixels, row by row; false when it cannot.
bool ReadPngPixels(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels);

// A screenshot as 0xRRGGBB pixels, row by row; empty when it cannot be read.
std::vector<std::uint32_t> ReadShot(const std::string& path);

// The colour of a differing pixel in the third panel of a difference picture.
constexpr std::uint32_t kDifferenceMark = 0xffff00ff;

// Runs script headless, ending with a screenshot, and compares that with the golden picture NAME.
std::string GoldenOfScript(const std::string& script, const std::string& name,
                           const std::vector<std::string>& args = {});

}  // namespace testing_support
