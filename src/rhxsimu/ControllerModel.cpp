/*
 * Describes the simulated controller and turns that description into wire records. DefaultModel
 * takes the struct's defaults and adds one IO card. LoadModelFile reads an INI file over a model
 * it is given. It dispatches each key through a table of setters that parse, range-check and write
 * straight into model fields. Lines in a [card] section use a second table that writes into the
 * card most recently appended. Specification and AxisFeatures narrow the model's ints to the
 * widths of the wire fields.
 */
#include "ControllerModel.h"

#include "common/CIniFile.h"
#include "common/TextUtil.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace rhxsimu {

ControllerModel DefaultModel() {
    ControllerModel m;
    // Fields follow CardModel's order: CAN id 0, hard id 3901, 16 inputs, 16 outputs, and no
    // analogue IO or axes.
    m.cards.push_back({0, 3901, 16, 16, 0, 0, 0});
    return m;
}

// The loader accepts up to 256 inputs and outputs, so they are clamped to fit a byte. The loader's
// ranges keep the other fields within their casts.
TVL_SYS_SPECIFICATION ControllerModel::Specification(bool locked) const {
    TVL_SYS_SPECIFICATION s{};
    s.ramDownload = ramDownload ? 1 : 0;
    s.locked = locked ? 1 : 0;
    s.virtualAxes = uint16_t(virtualAxes);
    s.realAxes = uint8_t(realAxes);
    s.maxBreakpoints = uint8_t(maxBreakpoints);
    s.digitalInputs = uint8_t(std::min(inputs, 255));
    s.digitalOutputs = uint8_t(std::min(outputs, 255));
    s.analogueInputs = uint8_t(analogueInputs);
    s.analogueOutputs = uint8_t(analogueOutputs);
    s.romSizeKb = romKb;
    s.flashSizeKb = flashKb;
    s.modbus0xBits = uint16_t(modbusBits);
    s.modbus4xRegs = uint16_t(modbusRegs);
    s.files = uint16_t(files);
    s.threeFiles = uint8_t(threeFiles);
    s.tableRegs = tableRegs;
    s.vrRegs = vrRegs;
    s.taskSlots = uint16_t(taskSlots);
    return s;
}

// An explicit per-axis entry wins. Past the list, real axes get step, encoder and servo, and the
// rest get 0. For example, with 8 virtual axes, 4 real axes and two entries: axis 1 uses its
// entry, axis 3 the default, and axis 5 gets 0.
uint32_t ControllerModel::AxisFeatures(int axis) const {
    if (axis < 0 || axis >= virtualAxes)
        return 0;
    if (size_t(axis) < axisFeatures.size())
        return axisFeatures[size_t(axis)];
    return axis < realAxes ? (TVL_AXIS_STEP | TVL_AXIS_ENCODER | TVL_AXIS_SERVO) : 0;
}

namespace {

// Base 0 accepts decimal, 0x hex and leading-0 octal, so "0x10" gives 16 and "010" gives 8.
// "12abc" fails because text trails the number. On failure, out is left untouched.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (*end != '\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

bool LoadModelFile(const std::string& path, ControllerModel& model, std::string& error) {
    CIniFile ini(path);
    if (!ini.Read()) {
        error = "cannot read model file " + path;
        return false;
    }
    using Setter = std::function<bool(const std::string&)>;
    // decltype(+field) gives a plain value type rather than the reference that decltype(field)
    // would give. The setter writes only after the range check, so the narrowing assignment keeps
    // the value.
    auto integer = [](auto& field, long long low, long long high) -> Setter {
        return [&field, low, high](const std::string& v) {
            long long n;
            if (!ParseNumber(v, low, high, n))
                return false;
            field = decltype(+field)(n);
            return true;
        };
    };
    // Points at the card being filled. It is reset for each section, so only the newest element is
    // used after emplace_back may have moved the vector.
    CardModel* card = nullptr;
    std::map<std::string, Setter> keys = {
        {"ram_download", integer(model.ramDownload, 0, 1)},
        {"virtual_axes", integer(model.virtualAxes, 0, 256)},
        {"real_axes", integer(model.realAxes, 0, 255)},
        {"max_breakpoints", integer(model.maxBreakpoints, 0, 255)},
        {"inputs", integer(model.inputs, 0, 256)},
        {"outputs", integer(model.outputs, 0, 256)},
        {"analogue_inputs", integer(model.analogueInputs, 0, 255)},
        {"analogue_outputs", integer(model.analogueOutputs, 0, 255)},
        {"rom_kb", integer(model.romKb, 1, 1 << 22)},
        {"flash_kb", integer(model.flashKb, 0, 1 << 22)},
        {"modbus_bits", integer(model.modbusBits, 0, 65535)},
        {"modbus_regs", integer(model.modbusRegs, 0, 65535)},
        {"files", integer(model.files, 0, 65535)},
        {"three_files", integer(model.threeFiles, 0, 255)},
        {"table_regs", integer(model.tableRegs, 0, 10000000)},
        {"vr_regs", integer(model.vrRegs, 0, 1000000)},
        {"task_slots", integer(model.taskSlots, 2, 50)},
        {"hard_id", integer(model.hardId, 0, 0xFFFFFFFFll)},
        {"controller_id", integer(model.controllerId, 0, 0xFFFFFFFFll)},
        {"date", integer(model.date, 0, 99991231)},
        {"version",
         [&](const std::string& v) {
             // Succeeds only if some text was parsed and nothing follows it.
             char* end = nullptr;
             model.version = std::strtof(v.c_str(), &end);
             return end != v.c_str() && *end == '\0';
         }},
        {"type",
         [&](const std::string& v) {
             // One byte is kept back for the fixed field's terminator. An empty type is rejected.
             model.typeText = v.substr(0, TVL_TYPE_TEXT_SIZE - 1);
             return !v.empty();
         }},
        {"ip_address",
         [&](const std::string& v) {
             // An empty value is accepted and means the listen address is used.
             model.ipAddress = v.substr(0, TVL_IP_TEXT_SIZE - 1);
             return true;
         }},
        {"axis_features",
         [&](const std::string& v) {
             // Values split on spaces or commas. Empty items are skipped, so "1, 2" gives [1, 2].
             // Clearing first lets a repeated key replace the whole list.
             model.axisFeatures.clear();
             size_t pos = 0;
             while (pos < v.size()) {
                 size_t end = v.find_first_of(" ,", pos);
                 std::string item = v.substr(pos, end == std::string::npos ? end : end - pos);
                 long long n;
                 if (!item.empty()) {
                     if (!ParseNumber(item, 0, 0xFFFFFFFFll, n))
                         return false;
                     model.axisFeatures.push_back(uint32_t(n));
                 }
                 if (end == std::string::npos)
                     break;
                 pos = end + 1;
             }
             return true;
         }},
    };
    // Each setter calls integer at the time of the call, so it binds to whichever card is current.
    std::map<std::string, Setter> cardKeys = {
        {"can_id", [&](const std::string& v) { return integer(card->canId, 0, 127)(v); }},
        {"hard_id",
         [&](const std::string& v) { return integer(card->hardId, 0, 0xFFFFFFFFll)(v); }},
        {"inputs", [&](const std::string& v) { return integer(card->inputs, 0, 255)(v); }},
        {"outputs", [&](const std::string& v) { return integer(card->outputs, 0, 255)(v); }},
        {"analogue_inputs",
         [&](const std::string& v) { return integer(card->analogueInputs, 0, 255)(v); }},
        {"analogue_outputs",
         [&](const std::string& v) { return integer(card->analogueOutputs, 0, 255)(v); }},
        {"axes", [&](const std::string& v) { return integer(card->axes, 0, 255)(v); }},
    };
    // The first [card] section drops the default cards; later sections append.
    bool cardsReplaced = false;
    for (const CIniFile::NumberedSection& section : ini.GetAllSections()) {
        // Messages start with "path:line: ".
        auto where = [&](int number) { return path + ":" + std::to_string(number) + ": "; };
        // Keys before any header, and under [controller], describe the controller; each
        // [card] adds a card, and the first replaces the default ones.
        if (TextUtil::EqualNoCase(section.name, "card")) {
            if (!cardsReplaced) {
                model.cards.clear();
                cardsReplaced = true;
            }
            card = &model.cards.emplace_back();
        } else if (section.number == 0 || TextUtil::EqualNoCase(section.name, "controller")) {
            card = nullptr;
        } else {
            error = where(section.number) + "unknown section " + section.name;
            return false;
        }
        // Lines under a [card] header go to the card table, and all other lines go to the
        // controller table.
        auto& table = card != nullptr ? cardKeys : keys;
        for (const CIniFile::NumberedLine& line : section.lines) {
            if (line.key.empty()) {
                error = where(line.number) + "expected key = value";
                return false;
            }
            auto found = table.find(line.key);
            if (found == table.end()) {
                error = where(line.number) + "unknown key " + line.key;
                return false;
            }
            // On a false return, values from earlier lines stay in the model.
            if (!found->second(line.value)) {
                error = where(line.number) + "bad value for " + line.key;
                return false;
            }
        }
    }
    // real_axes and virtual_axes can come in either order, so the clamp runs after every line is
    // read.
    if (model.realAxes > model.virtualAxes)
        model.realAxes = model.virtualAxes;
    // OnEnumCard relies on this order when it walks cards by ascending CAN id.
    std::sort(model.cards.begin(), model.cards.end(),
              [](const CardModel& a, const CardModel& b) { return a.canId < b.canId; });
    return true;
}

} // namespace rhxsimu
