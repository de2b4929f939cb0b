#pragma once
// What the project asks of the application around it: documents, views and
// questions to the user. The IDE implements it; tests fake it.

#include <string>
#include <vector>

// An editor view of an open document.
class IProjectView {
public:
    virtual ~IProjectView() = default;
    virtual std::string DocumentPath() const = 0;
    virtual int CaretPosition() const = 0; // character offset from the start of the text
    virtual int CaretLine() const = 0;     // zero-based
    // mode 0: no marker, 1: error/position marker, 2: the debugger's current line.
    virtual void GoToLine(int line, int mode) = 0;
    // Keyword set 3 gets the sub and label names, set 2 the variable names.
    virtual void SetVisibleNames(const std::string& subsAndLabels,
                                 const std::string& variables) = 0;
    // Brings the view's frame and the main window to the front.
    virtual void Activate() = 0;
    // The whole text of the view in the editor's encoding, for the label
    // index; false when the view has none to give (the file is read instead).
    virtual bool GetWholeText(std::string& text) const { return false; }
    // The label index of the view's file has just been rebuilt.
    virtual void ClearRescanPending() {}
};

enum class SaveAnswer { Yes, No, Cancel };

class IProjectHost {
public:
    virtual ~IProjectHost() = default;
    // The application's document-open entry point (routes by extension).
    virtual bool OpenDocument(const std::string& path) = 0;
    // First view of the open document whose path equals path (without regard to case).
    virtual IProjectView* FindFirstView(const std::string& path) = 0;
    // First view of the first open document whose file name equals name.
    virtual IProjectView* FindViewByFileName(const std::string& name) = 0;
    virtual IProjectView* ActiveView() = 0;
    // "Save changes to %1?" with Yes, No and Cancel.
    virtual SaveAnswer AskSaveChanges(const std::string& fileName) = 0;
    // The framework's pass over the modified documents; false when cancelled.
    virtual bool SaveModifiedDocuments() = 0;
    virtual void CloseAllDocuments() = 0;
    // The project was opened, closed or its files changed: refresh the window
    // title and the project pane.
    virtual void ProjectChanged() = 0;
    // Tells the user what the project file held that was not loaded, and why.
    virtual void ReportNotLoaded(const std::vector<std::string>& lines) = 0;
    // The label index of a project file was rebuilt: the label view follows.
    virtual void LabelsChanged(const std::string& name) {}
};
