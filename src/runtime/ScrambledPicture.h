#pragma once

// Scrambled picture files ("ImageEncrypt"): every byte is stored complemented. The complement is
// its own inverse, so one routine both scrambles and unscrambles.

#include <string>
#include <string_view>

namespace imagesaver {

// Writes target as source with every bit inverted, replacing target. False when source cannot
// be read (or is larger than the picture-file limit) or target cannot be written completely;
// a partly written target is removed.
bool UnscrambleFile(const std::string& source, const std::string& target);

// tempBase + the extension of picturePath ("…/tempimagefile" + ".jpg").
std::string TempPictureName(std::string_view tempBase, std::string_view picturePath);

// The plain copy of a scrambled picture for the time it is loaded; the file is removed when the
// object goes, whether the load worked or not.
class TempPlainPicture {
public:
    TempPlainPicture(std::string_view tempBase, const std::string& scrambledPath);
    ~TempPlainPicture();
    TempPlainPicture(const TempPlainPicture&) = delete;
    TempPlainPicture& operator=(const TempPlainPicture&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool ready_ = false;
};

} // namespace imagesaver
