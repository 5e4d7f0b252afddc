// The support address the web-support page opens: only an http or https
// address is handed to the shell, so a model's data cannot make the page
// start a program or open a local file.
#pragma once

#include <string>

bool IsWebAddress(const std::u16string& address);
