// What the NetworkManager calls once when a request ends: a NetStatusID value and the text.
#pragma once

#include <functional>
#include <string>

namespace sorvane {

using NetCallback = std::function<void(int nErrorID, const std::string& strText)>;

}  // namespace sorvane
