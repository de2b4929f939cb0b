/*
 * Declares the host through which the project logic reaches documents, questions and the project
 * pane of the running application.
 */
#pragma once
// The project's view of the running application: documents through the
// document manager, questions through the message seam.

#include "project/IProjectHost.h"

class wxDocManager;
class CSourceView;

class AppProjectHost : public IProjectHost {
public:
    // Holding a reference to the caller's pointer means a document manager created or replaced
    // later is still seen; that pointer variable must outlive this object.
    explicit AppProjectHost(wxDocManager*& docManager) : m_docManager(docManager) {}

    bool OpenDocument(const std::string& path) override;
    IProjectView* FindFirstView(const std::string& path) override;
    IProjectView* FindViewByFileName(const std::string& name) override;
    IProjectView* ActiveView() override;
    SaveAnswer AskSaveChanges(const std::string& fileName) override;
    bool SaveModifiedDocuments() override;
    void CloseAllDocuments() override;
    void ProjectChanged() override;
    void ReportNotLoaded(const std::vector<std::string>& lines) override;
    void LabelsChanged(const std::string& name) override;

private:
    template <typename Match> CSourceView* FindView(Match match);
    wxDocManager*& m_docManager;
    // True while a deferred label rebuild is queued.
    bool m_labelsPending = false;
};
