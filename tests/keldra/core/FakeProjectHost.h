/*
 * Records what the project code asks of its host, its views and the controller, and answers from
 * public fields that a test sets beforehand. FakeProjectHost owns its FakeView objects, and
 * OpenDocument adds one only when no view already has that path, ignoring case. CloseAllDocuments
 * destroys every view, so view pointers handed out earlier are no longer valid after it.
 * FakeController logs each notification as a string in calls and answers queries from its fields.
 */
#pragma once
// Stand-ins for the application and the controller connection around the
// project: they record what the project asks and answer as a test says.

#include "common/TextUtil.h"
#include "project/IProjectController.h"
#include "project/IProjectHost.h"

#include <memory>
#include <string>
#include <vector>

class FakeView : public IProjectView {
public:
    explicit FakeView(std::string path) : path(std::move(path)) {}
    std::string DocumentPath() const override { return path; }
    int CaretPosition() const override { return caretPos; }
    int CaretLine() const override { return caretLine; }
    // Only caretLine and lastMode change; caretPos keeps whatever the test set.
    void GoToLine(int line, int mode) override {
        caretLine = line;
        lastMode = mode;
    }
    void SetVisibleNames(const std::string& subs, const std::string& vars) override {
        subNames = subs;
        varNames = vars;
    }
    void Activate() override { ++activations; }
    // When hasWholeText is false, text is left untouched and the call fails.
    bool GetWholeText(std::string& text) const override {
        if (hasWholeText)
            text = wholeText;
        return hasWholeText;
    }
    void ClearRescanPending() override { ++rescansCleared; }

    std::string path;
    int caretPos = 0;
    int caretLine = 0;
    int lastMode = -1;
    int activations = 0;
    std::string subNames, varNames;
    bool hasWholeText = false;
    std::string wholeText;
    int rescansCleared = 0;
};

class FakeProjectHost : public IProjectHost {
public:
    // Every call is logged in opened, repeats included, and the call always succeeds.
    bool OpenDocument(const std::string& path) override {
        opened.push_back(path);
        if (!FindFirstView(path))
            views.push_back(std::make_unique<FakeView>(path));
        return true;
    }
    IProjectView* FindFirstView(const std::string& path) override {
        for (auto& v : views)
            if (TextUtil::EqualNoCase(v->path, path))
                return v.get();
        return nullptr;
    }
    // Only the name part of each view's path is compared, ignoring case, and the first view in
    // creation order wins.
    IProjectView* FindViewByFileName(const std::string& name) override {
        for (auto& v : views)
            if (TextUtil::EqualNoCase(TextUtil::NamePart(v->path), name))
                return v.get();
        return nullptr;
    }
    // The active view is the most recently created one. Opening an already open document does not
    // make its view active.
    IProjectView* ActiveView() override { return views.empty() ? nullptr : views.back().get(); }
    SaveAnswer AskSaveChanges(const std::string& fileName) override {
        asked.push_back(fileName);
        return answer;
    }
    bool SaveModifiedDocuments() override { return documentsSaveOk; }
    void CloseAllDocuments() override { views.clear(); }
    void ProjectChanged() override { ++changes; }
    void ReportNotLoaded(const std::vector<std::string>& lines) override {
        notLoaded.insert(notLoaded.end(), lines.begin(), lines.end());
    }

    std::vector<std::unique_ptr<FakeView>> views;
    std::vector<std::string> opened;
    std::vector<std::string> asked;
    std::vector<std::string> notLoaded;
    SaveAnswer answer = SaveAnswer::Yes;
    bool documentsSaveOk = true;
    int changes = 0;
};

class FakeController : public IProjectController {
public:
    bool IsDebugging() const override { return debugging; }
    void BreakpointsLoaded() override { calls.push_back("breakpoints loaded"); }
    void WatchesEdited() override { calls.push_back("watches"); }
    const ProjectImage* ControllerImage() const override { return image.get(); }
    // path is ignored. The string is not owned, so whatever libraryGlobals points to must outlive
    // the calls; when it is null, text stays as it was.
    bool GetTvbGlobalDefine(const std::string& path, std::string& text) override {
        if (!libraryGlobals)
            return false;
        text = *libraryGlobals;
        return true;
    }

    bool debugging = false;
    std::vector<std::string> calls;
    std::unique_ptr<ProjectImage> image;
    const std::string* libraryGlobals = nullptr;
};
