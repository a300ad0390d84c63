// A note reported as saved must survive the writer being killed right after,
// and a kill in the middle of a write must leave no half-written row: the
// writer runs in a child process that is killed at random points.
#include "notes/datum_table.h"

#include "notes/note_kinds.h"
#include "notes/notes_database.h"
#include "platform/db/statement.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <map>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char16_t kUser[] = u"writer";
// Bounds the writer on its own, should the parent never kill it.
constexpr int32_t kMostNotesPerWriter = 5000;
constexpr int kAckWaitMs = 20000;

// Everything of a note follows from its serial number, so the reader can
// check every row it finds, acknowledged or not. Longer contents span
// several database pages.
DatumRecord NoteOf(int32_t serial)
{
    DatumRecord record;
    record.Type = static_cast<int32_t>(NoteKind::Bookmark);
    record.ParentID = kRootCategoryId;
    record.PageID = 1000 + serial % 7;
    record.Position = serial;
    std::u16string number;
    for (char c : std::to_string(serial))
        number.push_back(static_cast<char16_t>(c));
    record.title = u"筆記\U00020B9F" + number;
    std::u16string content;
    for (int32_t i = 0; i < 1 + serial % 23 * 97; ++i)
        content += u"學而時習之" + number;
    record.content = content;
    return record;
}

struct Ack {
    int32_t id;
    int32_t serial;
};

// The child: adds notes one after another and reports each one the table
// has saved, until it is killed.
[[noreturn]] void RunWriter(const std::filesystem::path& root, int ackFd, int32_t firstSerial)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::unique_ptr<plat::Database> db = OpenNotesDatabase(root);
    if (!db)
        _exit(2);
    CDatumTable table(*db);
    if (!table.Open(kUser))
        _exit(3);
    for (int32_t serial = firstSerial; serial < firstSerial + kMostNotesPerWriter; ++serial) {
        int32_t id = 0;
        if (!table.AddNote(NoteOf(serial), id))
            _exit(4);
        Ack ack { id, serial };
        // Eight bytes reach a pipe whole or not at all.
        if (write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack))
            _exit(5);
    }
    _exit(0);
}

// Reads one acknowledgement; false at the end of the pipe or when none
// comes within the wait.
bool ReadAck(int fd, Ack& ack)
{
    pollfd ready { fd, POLLIN, 0 };
    if (poll(&ready, 1, kAckWaitMs) <= 0)
        return false;
    return read(fd, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack);
}

TEST(NotesDurabilityTest, EveryAcknowledgedNoteSurvivesTheWriterBeingKilled)
{
    TempDir dir;
    std::mt19937 random(7101);
    std::map<int32_t, int32_t> acknowledged; // DatumID -> serial
    int32_t nextSerial = 1;
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(dir.Path(), fds[1], nextSerial);
        }
        close(fds[1]);

        // Let it save a random number of notes, then kill it at a random
        // moment of the writes that follow.
        int wanted = std::uniform_int_distribution<int>(0, 30)(random);
        Ack ack {};
        for (int got = 0; got < wanted && ReadAck(fds[0], ack); ++got)
            acknowledged[ack.id] = ack.serial;
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        kill(pid, SIGKILL);
        while (ReadAck(fds[0], ack))
            acknowledged[ack.id] = ack.serial;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
        nextSerial += kMostNotesPerWriter;
    }
    ASSERT_GT(acknowledged.size(), 50u);

    std::unique_ptr<plat::Database> db = OpenNotesDatabase(dir.Path());
    ASSERT_TRUE(db);
    plat::Statement check;
    ASSERT_TRUE(db->Prepare("PRAGMA integrity_check", check).ok());
    ASSERT_TRUE(check.Step().row());
    EXPECT_EQ(check.ColumnText(0), u"ok");

    CDatumTable table(*db);
    ASSERT_EQ(table.Open(kUser), 1);
    ASSERT_EQ(table.RootId(), kRootCategoryId);
    for (const auto& [id, serial] : acknowledged) {
        bool exists = false;
        std::unique_ptr<DatumRecord> note = table.GetNote(id, exists);
        ASSERT_TRUE(note) << "acknowledged note " << id << " is lost";
        EXPECT_EQ(note->Position, serial);
    }

    // Every row there, acknowledged or saved just before the kill, is whole.
    plat::Statement ids;
    ASSERT_TRUE(db->Prepare("SELECT DatumID FROM " + table.TableName() + " WHERE DatumID<>1", ids).ok());
    size_t rows = 0;
    while (ids.Step().row()) {
        ++rows;
        bool exists = false;
        std::unique_ptr<DatumRecord> note = table.GetNote(ids.ColumnInt(0), exists);
        ASSERT_TRUE(note);
        DatumRecord expected = NoteOf(note->Position);
        EXPECT_EQ(note->title, expected.title);
        EXPECT_EQ(note->content, expected.content);
        EXPECT_EQ(note->PageID, expected.PageID);
    }
    EXPECT_GE(rows, acknowledged.size());
    EXPECT_LE(rows, acknowledged.size() + 12); // at most one unreported note per kill
}

} // namespace
