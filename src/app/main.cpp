#include "App.h"

int main(int argc, char *argv[])
{
    App app(argc, argv);
    return App::exec();
}
