// The sysop's maintenance of the current area's file directory: dropping the entries
// marked deleted, sorting the entries by directory and name, and rebuilding the name
// and date indexes and the directories' quick-access marks.  Each shows its progress
// in place on the caller's screen, holds the group's files against every other node
// while it works, and changes them as one (see dir_rewrite.h): a node killed half-way
// leaves the old files or the new ones.
//
// The file tools call RemKilledFiles and then BuildIndexes after deleting or moving
// files, and SortFileDirs and then BuildIndexes after sorting.  Each of the three
// leaves the indexes and marks right for its new entries, so a tool killed between
// two calls leaves a directory that searches and listings read correctly.
#pragma once

namespace node {

// Drops the entries marked deleted; with deleteFromDisk also deletes their files
// (DirPath of the entry's directory and the name, matched in either case).  False when
// the new files could not be created ("MakeFile failed!"; the old files stand).
bool RemKilledFiles(bool deleteFromDisk);

// Orders the entries by directory number (0 to 65535, of the low 16 bits of
// EntryDirNo) and then by file name, byte by byte.
bool SortFileDirs();

// Rewrites the name and date indexes from the entries and sets every directory's marks.
bool BuildIndexes();

}  // namespace node
