/*
 * Each source document and view is built here with its constructor arguments: the document gets
 * the controller link, and the view gets the frame, project, debug session, link and find state.
 * The template also declares the .bas and .tvb filter, with bas as the default extension.
 */
#include "editor/CSourceDocTemplate.h"

#include "editor/CSourceDoc.h"
#include "editor/CSourceView.h"

CSourceDocTemplate::CSourceDocTemplate(wxDocManager* manager, CMainFrame& frame, CProject& project,
                                       CDebugSession& session, CControllerLink& link,
                                       CFindState& findState)
    : wxDocTemplate(manager, "Basic Files", "*.bas;*.tvb", "", "bas", "Basic Document",
                    "Basic View", CLASSINFO(CSourceDoc), CLASSINFO(CSourceView)),
      m_frame(frame), m_project(project), m_session(session), m_link(link), m_findState(findState) {
}

wxDocument* CSourceDocTemplate::DoCreateDocument() {
    return new CSourceDoc(m_link);
}

wxView* CSourceDocTemplate::DoCreateView() {
    return new CSourceView(m_frame, m_project, m_session, m_link, m_findState);
}
