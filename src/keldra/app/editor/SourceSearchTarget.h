/*
 * Adapts a CScintillaCtrl to the ISearchTarget questions that TextSearch asks. Each method
 * forwards to one or two editor calls and keeps no state of its own, so positions, selection and
 * undo grouping are the editor's.
 */
#pragma once
// The search target of a source view: TextSearch's questions answered by the
// editing component.

#include "editor/CScintillaCtrl.h"
#include "editor/TextSearch.h"

class SourceSearchTarget : public ISearchTarget {
public:
    explicit SourceSearchTarget(CScintillaCtrl& editor) : m_editor(editor) {}

    int Length() const override { return m_editor.GetLength(); }
    int SelectionStart() const override { return m_editor.GetSelectionStart(); }
    int SelectionEnd() const override { return m_editor.GetSelectionEnd(); }
    void Select(int anchor, int caret) override { m_editor.SetSelection(anchor, caret); }
    int PositionAfter(int position) const override { return m_editor.PositionAfter(position); }
    int Find(int flags, int start, int end, const std::string& text, int& foundEnd) override {
        return m_editor.FindText(flags, start, end, text, foundEnd);
    }
    int Replace(int start, int end, const std::string& text, bool regex) override {
        m_editor.SetTarget(start, end);
        // Points the editor's target at start..end and then replaces it. The result is what
        // ReplaceTarget returns, less start, so it is measured from the start of the replaced
        // range.
        return m_editor.ReplaceTarget(text, regex) - start;
    }
    void ShowPosition(int position) override {
        m_editor.EnsureLineVisible(m_editor.LineFromPosition(position));
    }
    void BeginUndoGroup() override { m_editor.BeginUndoAction(); }
    void EndUndoGroup() override { m_editor.EndUndoAction(); }

private:
    // Held by reference and never owned, so the editor must outlive this target.
    CScintillaCtrl& m_editor;
};
