// The time text of a note and the two display forms of its date.
//
// ModifyTime holds the local time at which a row was added as year, month,
// day, hour, minute and second in decimal without leading zeros, joined by
// "-" (2003-7-5-9-3-12); at most 19 characters for years below 10000.
#pragma once

#include <string>
#include <string_view>

struct NoteDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

// The local date and time now.
NoteDateTime LocalNoteDateTime();

// The ModifyTime text of a moment.
std::string ModifyTimeText(const NoteDateTime& moment);

// The display form of a stored time text: year + "年" + month + "月" + day +
// "日", hour, minute and second dropped. A part is shown only when the "-"
// that closes it is found, so "2003-12" shows "2003年" and a text without "-"
// shows nothing. Only the first 63 bytes (up to a NUL) are looked at; bytes
// that are not ASCII show as U+FFFD.
std::u16string ModifyTimeDisplayText(std::string_view stored);

// Today's date as a new note shows it: with the code page 936 or 950
// year + "年" + month + "月" + day + "日", with any other code page
// year + "/" + month + "/" + day + "/" (a slash after the day too).
std::u16string TodayDisplayText(const NoteDateTime& today, int codePage);

// The same under the active code page of the process.
std::u16string TodayDisplayText(const NoteDateTime& today);
