/*
 * Starts the reader, unless the arguments only ask for information.
 */
#include "App.h"
#include "InformationOptions.h"

int main(int argc, char *argv[])
{
    AnswerInformationOptions(argc, argv);
    App app(argc, argv);
    // Does not return, so the destructor of app does not run.
    app.Run();
}
