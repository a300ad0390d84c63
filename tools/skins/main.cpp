/*
 * Hands the arguments after the program name to RunSkins and returns its result.
 */
#include "tools/skins/skins_program.h"

#include <iostream>

int main(int argc, char** argv)
{
    return skins::RunSkins(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
