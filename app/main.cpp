/*
 * Passes the command line to TQProgram::run, whose result becomes the exit status.
 */
#include "app/TQProgram.h"

int main(int argc, char *argv[])
{
    return TQProgram::run(argc, argv);
}
