#pragma once

// Answers --help and --version (and Qt's --help-all) before anything heavy starts: no window, no
// page engine, nothing written. Prints the answer and ends the process when the arguments ask for
// one; returns otherwise, leaving every argument to the application object as before.
void AnswerInformationOptions(int &argc, char **argv);
