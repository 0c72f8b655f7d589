// The board's own transfer driver, tarn-xfer: the program the default protocol
// entries of PROTOCOL.CFG name.  It takes their templates' words -
//   /P<handle> /L<speed> /S<kind> <file or @listfile>      send
//   /P<handle> /L<speed> /R<kind> <directory>               receive
// with kind z, zap (ZModem, ZedZap), y, y1k (YModem batch) or x, x1k (XModem) - and
// runs the lrzsz program for it on its own standard input and output.
#pragma once
#include <string>
#include <vector>

namespace node {

struct DriverCommand {
    std::vector<std::string> Args;  // the lrzsz program and its arguments; empty: bad words
    std::string WorkDir;            // where it runs (the receiving directory)
    std::string Problem;            // why the words were refused
};

// The lrzsz command for the driver's words.  A send list "@file" names a file with
// one file name a line.  An XModem receive, which carries no name, is stored as
// XMODEM.RCV in the directory.
DriverCommand DriverCommandFor(const std::vector<std::string>& words);

}  // namespace node
