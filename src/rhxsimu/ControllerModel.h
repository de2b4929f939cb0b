// What kind of controller the simulator is: its specification record, identity and IO cards,
// from a model file or the built-in default.
#pragma once

#include "tarvel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rhxsimu {

struct CardModel {
    uint16_t canId = 0;
    uint32_t hardId = 0;
    uint8_t inputs = 0, outputs = 0, analogueInputs = 0, analogueOutputs = 0, axes = 0;
};

struct ControllerModel {
    // Specification fields
    bool ramDownload = true;
    int virtualAxes = 8;
    int realAxes = 4;
    int maxBreakpoints = 32;
    int inputs = 24, outputs = 16, analogueInputs = 2, analogueOutputs = 2;
    uint32_t romKb = 4096, flashKb = 65536;
    int modbusBits = 32768, modbusRegs = 32768;
    int files = 999, threeFiles = 8;
    uint32_t tableRegs = 100000, vrRegs = 4096;
    int taskSlots = 10;
    // Identity
    uint32_t hardId = 3300; // low 16 bits / 1000 == 3: the RHX series
    uint32_t controllerId = 1000001;
    uint32_t madeYear = 2024, madeMonth = 5, madeDay = 20;
    float version = 4.85f;
    uint32_t date = 20240520;
    std::string typeText = "RHX3-TVL Simulator";
    std::string ipAddress; // empty: the address the simulator listens on; "none": no address
    std::vector<uint32_t> axisFeatures; // per axis; default step + encoder + servo
    std::vector<CardModel> cards;

    TVL_SYS_SPECIFICATION Specification(bool locked) const;
    uint32_t AxisFeatures(int axis) const;
};

// The default model: 8 axes (4 real), 24 inputs, 16 outputs, one IO card.
ControllerModel DefaultModel();

// Reads "key = value" lines and [card] sections over the default model. Returns false with a
// message naming the line for an unknown key or a bad value.
bool LoadModelFile(const std::string& path, ControllerModel& model, std::string& error);

} // namespace rhxsimu
