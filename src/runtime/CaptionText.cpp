/*
 * Caption text for a picture: the off switches first, then the "captions" entry, then the base
 * name.
 */
#include "runtime/CaptionText.h"

#include "platform/TextUtilities.h"

namespace imagesaver {

std::string CaptionFor(std::string_view picturePath, const TSettings& settings, const IniFile& file,
                       bool preview) {
    if (settings.ForceHide || settings.Position == 0 || preview) return {};
    const std::string key = FileNamePart(picturePath);
    // An empty key, from a path ending in a separator, skips the lookup.
    if (!key.empty() && file.ValueExists("captions", key))
        return file.ReadString("captions", key, "");
    return FileBaseName(picturePath);
}

} // namespace imagesaver
