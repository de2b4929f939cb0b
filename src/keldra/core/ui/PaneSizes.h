#pragma once
// The six sizes a docking pane remembers between runs: docked at the top or
// bottom (horizontal), docked at the left or right (vertical) and floating,
// kept under "Pos-SCBar-<id>". A stored value below the minimum is ignored.

#include <functional>
#include <string>

struct Size2 {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size2&) const = default;
};

struct PaneSizes {
    Size2 horz;
    Size2 vert;
    Size2 floating;

    static constexpr Size2 kMinDocked{33, 32};
    static constexpr Size2 kMinFloating{37, 32};
    static constexpr const char* kKeys[6] = {"sizeHorzCX", "sizeHorzCY",  "sizeVertCX",
                                             "sizeVertCY", "sizeFloatCX", "sizeFloatCY"};

    // Every size is the default size at first.
    static PaneSizes FromDefault(Size2 size) { return {size, size, size}; }
    // The section of a bar: "Pos-SCBar-124".
    static std::string Section(const std::string& profile, int barId);

    // Reads the stored values (read returns false for a missing key); a value
    // below the minimum keeps the current size.
    void Load(const std::function<bool(const char* key, int& value)>& read);
    void Save(const std::function<void(const char* key, int value)>& write) const;
};
