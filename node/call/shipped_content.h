// The board's shipped content (language file, menu screens, scripts, bulletins): where
// the program finds it, wherever it was built or installed, and how a new board gets it.
#pragma once
#include <string>
#include <vector>

namespace node {

// The folders that may hold the shipped content, in the order they are searched:
//  1. the board folder of the source tree the program was built from;
//  2. <prefix>/share/tarn-hub/board of the install prefix the program was built for;
//  3. share/tarn-hub/board beside the program's folder (an installed tree moved away);
//  4. the folder "board" beside the program file.
// TARNHUB_PREFIX in the environment names the install prefix instead of 1 and 2.
std::vector<std::string> ShippedContentPlaces();

// The first of the places that holds the language file MENUS/LUMATEXT.E; empty when
// none does.
std::string ShippedContentDir();

// Copies every file under from into the board root into, creating folders; a file
// the board already has is left as it is.  Returns the number of files copied.
int CopyShippedContent(const std::string& from, const std::string& into);

}  // namespace node
