// The upload command: files from the caller into the upload directory of the current
// area, each with an entry and the caller's description.  Received files are looked at
// only inside the node's transfer directory: names a caller's program chose are made
// safe before anything touches them, links and folders there are never followed, and
// the directory is emptied after every transfer.
#pragma once
#include <string>

#include "common/dir_records.h"

namespace node {

// The upload command (file menu word 916).
void UploadFiles();

// Turns every plain file of the transfer directory into an entry of the upload
// directory, asking the caller for the descriptions.
void ProcessReceivedFiles();

// The receive a caller's terminal asks for with the protocol's start sequence in the
// middle of a line input: false, with nothing received, when the caller may not
// upload.  What arrives is processed at once, since the transfer directory is emptied
// after every transfer.
bool AutoReceiveFiles();
// Hands the line input the automatic receive (at take-up).
void ConnectAutoReceive();

// The note an upload writes while its file and its entry land in the current area's
// group: the entry as it will be stored and the file's path.  False when it cannot be
// written (nothing may land then).
bool NoteUploadLanding(const ::DirEntry& entry, const std::string& target);
// The check at take-up, for the current area's directory group: an upload this node
// was stopped in half-way gets its entry when its file lies in the upload directory
// whole and has none; otherwise it is forgotten.
void FinishHalfDoneUpload();

// The description DESCRIPT.ION of the transfer directory gives for name; "" for none.
std::string LookUpDescription(const std::string& name);

// A received file's name as the board keeps it: a name that is empty, holds "/",
// "..", a control character, a character a shell or a DOS name would trip over, begins
// with "." or is longer than 16 characters becomes a DOS-style name - up to 8 of its
// letters, digits, "-" and "_", a "." and up to 3 of the extension's ("UPLOAD" when
// none is left) - in upper case.  Any other name is only upper-cased.
std::string SafeUploadName(const std::string& name);

}  // namespace node
