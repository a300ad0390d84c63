/*
 * Hands the arguments after the program name to RunRegistrar and returns its result as the process
 * exit code.
 */
#include "tools/regsvr/registrar.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunRegistrar(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
