#pragma once
// The program's own resources (the Russian string table and the soft-key menus): a resource
// pack built from app/res/ into the executable. Hand it to Device::SetProgramResources.

#include <cstddef>

// The pack's bytes, valid for the life of the process.
const unsigned char* ProgramResourcePack(std::size_t* size);
