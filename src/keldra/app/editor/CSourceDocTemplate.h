#pragma once
// The document template of source files (.bas, .tvb): creates each source
// document and its view with the parts of the program they work with, which
// a template that creates its classes by name could not hand them.

#include <wx/docview.h>

class CControllerLink;
class CDebugSession;
class CFindState;
class CMainFrame;
class CProject;

class CSourceDocTemplate : public wxDocTemplate {
public:
    CSourceDocTemplate(wxDocManager* manager, CMainFrame& frame, CProject& project,
                       CDebugSession& session, CControllerLink& link, CFindState& findState);

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;

private:
    CMainFrame& m_frame;
    CProject& m_project;
    CDebugSession& m_session;
    CControllerLink& m_link;
    CFindState& m_findState;
};
