/*
 * Hands the arguments to HostCommand::run and exits with its status.
 */
#include "hostcommand.h"

int main(int argc, char **argv)
{
    return HostCommand::run(argc, argv);
}
