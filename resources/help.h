#pragma once

// Tarnwick's help as plain text, made with the help page from resources/make_help.py.

namespace tarnwick::resources {

const char* HelpText();

} // namespace tarnwick::resources
