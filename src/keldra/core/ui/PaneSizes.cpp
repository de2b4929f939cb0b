/*
 * Builds a pane's settings section name, and loads and saves its six sizes through caller-given
 * read and write callbacks, in kKeys order.
 */
#include "ui/PaneSizes.h"

std::string PaneSizes::Section(const std::string& profile, int barId) {
    return profile + "-SCBar-" + std::to_string(barId);
}

void PaneSizes::Load(const std::function<bool(const char* key, int& value)>& read) {
    // fields and minimum run parallel to kKeys: index 4 is sizeFloatCX, checked against
    // kMinFloating.cx.
    int* fields[6] = {&horz.cx, &horz.cy, &vert.cx, &vert.cy, &floating.cx, &floating.cy};
    const int minimum[6] = {kMinDocked.cx, kMinDocked.cy,   kMinDocked.cx,
                            kMinDocked.cy, kMinFloating.cx, kMinFloating.cy};
    for (int i = 0; i < 6; ++i) {
        int value = 0;
        // A missing key, or e.g. a stored width 20 below 33, keeps the current value.
        if (read(kKeys[i], value) && value >= minimum[i])
            *fields[i] = value;
    }
}

void PaneSizes::Save(const std::function<void(const char* key, int value)>& write) const {
    const int values[6] = {horz.cx, horz.cy, vert.cx, vert.cy, floating.cx, floating.cy};
    for (int i = 0; i < 6; ++i)
        write(kKeys[i], values[i]);
}
