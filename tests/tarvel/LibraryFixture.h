// A simulator of its own for each test, and an open handle to it.
#pragma once

#include "SimulatorProcess.h"
#include "TempDir.h"
#include "tarvel.h"

#include <gtest/gtest.h>

#include <memory>

class LibraryFixture : public ::testing::Test {
protected:
    // Starts the simulator with a model file holding modelText (empty: the built-in model).
    // extraArgs go to rhxsimu as they are.
    void StartSimulator(const std::string& modelText = {}, bool keepState = false,
                        const std::vector<std::string>& extraArgs = {}) {
        std::vector<std::string> args = {"--virtual-time"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        if (!modelText.empty()) {
            m_dir.Write("model.ini", modelText);
            args.insert(args.end(), {"--model", m_dir.File("model.ini")});
        }
        m_sim = std::make_unique<SimulatorProcess>(args,
                                                   keepState ? m_dir.File("state") : std::string());
        ASSERT_TRUE(m_sim->Running()) << "rhxsimu did not start";
        ASSERT_EQ(TVL_OpenEth(m_sim->Address().c_str(), &m_handle), 0);
    }
    void TearDown() override {
        if (m_handle != nullptr)
            TVL_Close(m_handle);
        m_sim.reset();
    }

    TempDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    TVL_HANDLE m_handle = nullptr;
};
