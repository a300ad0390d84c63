// The session's notes operations: each forwards to the notes table of the
// logged-on user and turns the table's result into the session's.
#include "search/search_session.h"

namespace {

// High surrogates, 0xD800 to 0xDBFF, are the first half of a pair.
bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A title as the notes table gets it: up to its first NUL unit, at most
// kMaxNoteTitleUnits units, and never ending in half a surrogate pair.
std::u16string CutTitle(std::u16string_view title)
{
    // With no NUL, find gives npos and substr keeps the whole title.
    title = title.substr(0, title.find(u'\0'));
    if (title.size() > kMaxNoteTitleUnits) {
        size_t length = kMaxNoteTitleUnits;
        // In a title of 300 units whose unit 255 is a high surrogate, its partner at 256 would be
        // cut off, so 255 units remain.
        if (IsHighSurrogate(title[length - 1]))
            --length;
        title = title.substr(0, length);
    }
    return std::u16string(title);
}

// An update's table result as the session gives it.
int UpdateResult(int tableResult, bool& exists)
{
    // On an error `exists` is left as the caller had it.
    if (tableResult == kDatumError)
        return 0;
    exists = tableResult != kDatumMissing;
    return 1;
}

} // namespace

// Null with exists true is a failure, null with exists false a missing category; any list that
// comes with exists false is dropped.
std::unique_ptr<DatumChildList> CSearchSession::GetNoteChildren(int32_t parentId, bool& exists)
{
    exists = true;
    if (!m_notes)
        return nullptr;
    std::unique_ptr<DatumChildList> list = m_notes->GetChildren(parentId, exists);
    return exists ? std::move(list) : nullptr;
}

int CSearchSession::AddNoteCategory(std::u16string_view title, int32_t parentId, int kind, int32_t& newId)
{
    if (!m_notes)
        return 0;
    // The table is checked first, so another kind gives 1 only while a table is open. newId is
    // then not written.
    if (kind != 1)
        return 1;
    return m_notes->AddCategory(CutTitle(title), parentId, newId) ? 1 : 0;
}

int CSearchSession::DeleteNoteCategory(int32_t id)
{
    // Every result but kDatumDone becomes 0, so the caller cannot tell a missing row from an
    // error.
    return m_notes && m_notes->DeleteCategory(id) == kDatumDone ? 1 : 0;
}

int CSearchSession::RenameNoteCategory(int32_t id, std::u16string_view title, int kind, bool& exists)
{
    if (!m_notes)
        return 0;
    // Reports the row as existing without looking it up.
    if (kind != 1) {
        exists = true;
        return 1;
    }
    // The empty second field means no new content, so only the title is passed on.
    return UpdateResult(m_notes->UpdateTitle(id, DatumText { CutTitle(title), std::nullopt }), exists);
}

std::unique_ptr<DatumRecord> CSearchSession::GetNote(int32_t id, bool& exists)
{
    exists = true;
    if (!m_notes)
        return nullptr;
    std::unique_ptr<DatumRecord> note = m_notes->GetNote(id, exists);
    return exists ? std::move(note) : nullptr;
}

int CSearchSession::AddPageMark(int32_t pageId, int32_t position, int32_t parentId, int32_t type, int32_t& newId)
{
    return m_notes && m_notes->AddPageItem(pageId, position, parentId, type, newId) ? 1 : 0;
}

int CSearchSession::AddNote(std::u16string_view title, std::u16string_view content, int32_t pageId,
    int32_t position, int32_t parentId, int32_t type, int32_t& newId)
{
    if (!m_notes)
        return 0;
    DatumRecord record;
    record.Type = type;
    record.ParentID = parentId;
    record.PageID = pageId;
    record.Position = position;
    record.title = CutTitle(title);
    // Unlike the title, the content is copied whole, with no length limit and no stop at a NUL.
    record.content = std::u16string(content);
    return m_notes->AddNote(record, newId) ? 1 : 0;
}

int CSearchSession::DeleteNote(int32_t id)
{
    return m_notes && m_notes->DeleteItem(id) == kDatumDone ? 1 : 0;
}

int CSearchSession::IsNoteInside(int32_t ancestorId, int32_t id)
{
    // The table's own result is passed on unchanged; 0 also stands for no open table.
    return m_notes ? m_notes->IsInside(ancestorId, id) : 0;
}

int CSearchSession::MoveNote(int32_t id, int32_t parentId)
{
    return m_notes && m_notes->SetParent(id, parentId) == kDatumDone ? 1 : 0;
}

int CSearchSession::SetNotePosition(int32_t id, int32_t position)
{
    return m_notes && m_notes->SetPosition(id, position) == kDatumDone ? 1 : 0;
}

int CSearchSession::UpdateNote(int32_t id, std::u16string_view title, std::optional<std::u16string_view> content,
    bool& exists)
{
    if (!m_notes)
        return 0;
    DatumText text { CutTitle(title), std::nullopt };
    // An empty view still sets the content, to an empty string; only nullopt leaves the stored
    // content alone.
    if (content)
        text.content = std::u16string(*content);
    return UpdateResult(m_notes->UpdateNote(id, text), exists);
}
