#include "settings/MediaLists.h"

#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "platform/TextUtilities.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <unordered_set>

namespace imagesaver {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool RemovePrefix(std::string& text, std::string_view prefix) {
    if (!StartsWith(text, prefix)) return false;
    text.erase(0, prefix.size());
    return true;
}

// A path that passed an existence test, as the rest of the program will open it.
bool Found(std::string& entry) {
    entry = NativePath(entry);
    return true;
}

} // namespace

bool ResolveMediaEntry(std::string& entry) {
    try {
        entry = ReplaceAll(entry, "**", "=");
        if (entry.empty()) return false;
        if (entry.find("://") != std::string::npos) {
            RemovePrefix(entry, "(URL) ");
            return true;
        }
        if (IsPathSeparator(entry.back())) {
            if (DirectoryExists(entry)) return Found(entry);
            RemovePrefix(entry, "(Favorites) ");
            return DirectoryExists(entry) && Found(entry);
        }
        if (RemovePrefix(entry, "(URL) ") || RemovePrefix(entry, "(File) "))
            return FileExists(entry) && Found(entry);
        for (const std::string_view kept : {"(Resource) ", "(External) "}) {
            // The prefix stays: the driver knows such an entry is not a plain file.
            if (StartsWith(entry, kept))
                return FileExists(std::string_view(entry).substr(kept.size()));
        }
        if (FileExists(entry)) return Found(entry);
        const auto name = FileNamePart(entry);
        if (name.empty()) return false;
        for (const auto& folder : {Settings.InstallFolder + "sample/", Settings.ExeFolder}) {
            auto candidate = WithTrailingSeparator(folder) + name;
            if (FileExists(candidate)) {
                entry = std::move(candidate);
                return Found(entry);
            }
        }
        return false;
    } catch (...) {
        // Out of memory on an absurd entry: the entry is simply not usable.
        return false;
    }
}

void ReadMediaList(std::string_view section, TMediaList& list) {
    const auto keys = SettingsFile.ReadSection(section);
    list.clear();
    const bool pictures = SameText(section, "Pictures");
    for (const auto& key : keys) {
        std::string entry = key;
        if (!ResolveMediaEntry(entry)) continue;
        // The flag is read under the key as written, not under the decoded entry.
        if (!SettingsFile.ReadBool(section, key, true)) continue;
        if (pictures && IsPathSeparator(entry.back()) && DirectoryExists(entry)) {
            AddFolderPictures(entry, list);
            continue;
        }
        list.push_back(std::move(entry));
    }
}

void AddFolderPictures(std::string_view folder, TMediaList& list) {
    if (!DirectoryExists(folder)) return;
    const auto base = NativePath(WithTrailingSeparator(folder));
    std::unordered_set<std::string> present;
    present.reserve(list.size());
    for (const auto& item : list) present.insert(AsciiLowerCase(item));
    std::vector<std::string> names;
    for (const char* pattern : {"*.jpg", "*.gif", "*.bmp"}) {
        ListFiles(base, pattern, names, true);
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(),
                [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
        });
        for (const auto& name : names) {
            auto path = base + name;
            if (present.insert(AsciiLowerCase(path)).second) list.push_back(std::move(path));
        }
    }
}

void ShuffleList(TMediaList& list) {
    Randomize();
    // Draw i among the items still in the list, in their order, and move it to the new list.
    // A Fenwick tree over "still there" finds the i-th remaining item in O(log n), so long lists
    // shuffle in O(n log n) with exactly the order the plain remove-from-the-middle loop gives.
    const std::size_t n = list.size();
    std::vector<int> tree(n + 1, 0);
    for (std::size_t k = 1; k <= n; ++k) {
        tree[k] += 1;
        if (const auto parent = k + (k & (~k + 1)); parent <= n) tree[parent] += tree[k];
    }
    std::size_t top = 1;
    while (top * 2 <= n) top *= 2;
    TMediaList shuffled;
    shuffled.reserve(n);
    for (std::size_t remaining = n; remaining > 0; --remaining) {
        // The (i + 1)-th item still present, by binary lifting.
        int wanted = Random(static_cast<int>(remaining)) + 1;
        std::size_t position = 0;
        for (std::size_t step = top; step > 0; step /= 2) {
            if (position + step <= n && tree[position + step] < wanted) {
                position += step;
                wanted -= tree[position];
            }
        }
        shuffled.push_back(std::move(list[position])); // index position is item position + 1
        for (std::size_t k = position + 1; k <= n; k += k & (~k + 1)) tree[k] -= 1;
    }
    list = std::move(shuffled);
}

} // namespace imagesaver
