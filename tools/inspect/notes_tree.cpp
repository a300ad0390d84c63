// qvro-inspect notes DB USER: lists the notes tree of one user of a notes
// database, categories and bookmark notes as the notes tree shows them, one
// row a line, indented by depth. The database is opened read-only, so a user
// without a table stays without one.
#include "tools/inspect/command.h"

#include "notes/datum_table.h"
#include "notes/note_kinds.h"
#include "notes/notes_table_name.h"
#include "platform/db/database.h"
#include "platform/text/utf_conversion.h"

#include <cstdio>
#include <unordered_set>

namespace {

struct Pending {
    int32_t id;
    int32_t kind;
    std::u16string title;
    int depth;
};

// Prints one row; false when it cannot be read.
bool PrintRow(CDatumTable& table, const Pending& row)
{
    std::string indent(static_cast<size_t>(row.depth) * 2, ' ');
    std::string title = plat::Utf16ToUtf8(row.title);
    if (row.kind == static_cast<int32_t>(NoteKind::Category)) {
        std::printf("%s[%d] category %s\n", indent.c_str(), row.id, title.c_str());
        return true;
    }
    bool exists = false;
    std::unique_ptr<DatumRecord> note = table.GetNote(row.id, exists);
    if (!note) {
        std::printf("%s[%d] %s\n", indent.c_str(), row.id, exists ? "unreadable row" : "deleted meanwhile");
        return false;
    }
    size_t units = note->content ? note->content->size() : 0;
    std::printf("%s[%d] bookmark %s (page %d, x %u, y %u, added %s, %zu characters of text)\n", indent.c_str(), row.id,
                title.c_str(), note->PageID, PositionX(note->Position), PositionY(note->Position), note->time.c_str(), units);
    return true;
}

int RunNotesTree(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qvro-inspect notes DB USER\n");
        return 2;
    }
    plat::Database db;
    plat::DbResult opened = db.Open(args[0], plat::DbOpenMode::ReadOnly);
    if (!opened.ok()) {
        std::fprintf(stderr, "notes: cannot open %s: %s\n", args[0].c_str(), opened.description.c_str());
        return 1;
    }
    std::u16string user = plat::Utf8ToUtf16(args[1]);
    bool exists = false;
    if (!db.HasTable(NotesTableName(user), exists).ok() || !exists) {
        std::fprintf(stderr, "notes: %s holds no notes of user '%s'\n", args[0].c_str(), args[1].c_str());
        return 1;
    }
    CDatumTable table(db);
    if (!table.Open(user) || table.RootId() < 0) {
        std::fprintf(stderr, "notes: the notes table of '%s' has no root category\n", args[1].c_str());
        return 1;
    }
    std::printf("user %s, table %s, root %d\n", args[1].c_str(), table.TableName().c_str(), table.RootId());

    bool whole = true;
    std::unique_ptr<DatumRecord> root = table.GetNote(table.RootId(), exists);
    std::vector<Pending> stack { { table.RootId(), static_cast<int32_t>(NoteKind::Category), root && root->title ? *root->title : u"", 0 } };
    // A damaged table may hold a circle of categories; each is listed once.
    std::unordered_set<int32_t> listed;
    while (!stack.empty()) {
        Pending row = std::move(stack.back());
        stack.pop_back();
        if (!listed.insert(row.id).second)
            continue;
        whole = PrintRow(table, row) && whole;
        if (row.kind != static_cast<int32_t>(NoteKind::Category))
            continue;
        std::unique_ptr<DatumChildList> children = table.GetChildren(row.id, exists);
        if (!children) {
            std::printf("%s  (children unreadable)\n", std::string(static_cast<size_t>(row.depth) * 2, ' ').c_str());
            whole = false;
            continue;
        }
        // Pushed last to first, so that they come off in their own order.
        for (int32_t i = children->count() - 1; i >= 0; --i) {
            std::optional<DatumChild> child = ReadDatumChild(*children, i);
            if (child)
                stack.push_back({ child->DatumID, child->kind, std::move(child->title), row.depth + 1 });
        }
    }
    return whole ? 0 : 1;
}

InspectCommand s_command { "notes", "DB USER", RunNotesTree };

} // namespace
