#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Compares the PNG at actualPath with tests/golden/NAME.png pixel for pixel and returns an empty string
// when they match, else what differs (with the first differing pixel). With HALVERN_UPDATE_GOLDEN=1 in
// the environment (make golden) it copies actualPath over the golden file instead and returns "".
std::string CompareWithGolden(const std::string& actualPath, const std::string& name);

// Reads a PNG as 0xAARRGGBB pixels, row by row; false when it cannot.
bool ReadPngPixels(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels);

// Runs script headless, ending with a screenshot, and compares that with the golden picture NAME.
std::string GoldenOfScript(const std::string& script, const std::string& name,
                           const std::vector<std::string>& args = {});

}  // namespace testing_support
