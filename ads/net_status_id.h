// The status codes a request of the NetworkManager ends with, passed to its callback.
#pragma once

namespace sorvane {

struct NetStatusID {
  static constexpr int SUCCESS = 0;   // a non-empty body and no error; the text is the body
  static constexpr int CONNECT = 1;   // an error or an empty body; the text is the error text
  static constexpr int TIME_OUT = 2;  // no answer in time; the text is empty
};

}  // namespace sorvane
