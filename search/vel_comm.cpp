/*
 * Holds the virtual destructor through which an owner deletes any channel kind.
 */
#include "search/vel_comm.h"

CVelComm::~CVelComm() = default;
