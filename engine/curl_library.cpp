/*
 * Loads libcurl with dlopen, fills the function table and runs curl's global set-up, normally on a
 * thread of its own. The accessors first join that thread, or do the loading themselves if it
 * never began, and only then read the results. That join is the only synchronisation between the
 * two threads, so no result field may be read ahead of it.
 */
#include "engine/curl_library.h"

#include "engine/curl_api.h"

#include <dlfcn.h>

#include <utility>

namespace sorvane {

std::shared_ptr<CurlLibrary> CurlLibrary::startLoading(std::string soname) {
  std::shared_ptr<CurlLibrary> library = later(std::move(soname));
  library->begin();
  return library;
}

std::shared_ptr<CurlLibrary> CurlLibrary::later(std::string soname) {
  return std::shared_ptr<CurlLibrary>(new CurlLibrary(std::move(soname)));
}

void CurlLibrary::begin() {
  // The flag has no lock, so a second call is harmless only from the same thread.
  if (begun_) return;
  begun_ = true;
  try {
    loader_ = std::thread([this] { load(); });
  } catch (const std::system_error&) {
    load();  // no thread to spare: load here instead
  }
}

CurlLibrary::CurlLibrary(std::string soname)
    : soname_(std::move(soname)), api_(std::make_unique<CurlApi>()) {}

CurlLibrary::~CurlLibrary() {
  if (loader_.joinable()) loader_.join();  // never loads what nobody asked for
  // Undoes the global set-up only if it succeeded; after a failed load the table entry may be
  // null.
  if (initialised_) api_->global_cleanup();
  // The library stays mapped: its TLS library registers exit handlers and cannot be unloaded.
}

// After the first call the thread is no longer joinable, so later calls return at once.
void CurlLibrary::join() {
  if (!begun_) {
    begun_ = true;
    load();
  }
  if (loader_.joinable()) loader_.join();
}

const CurlApi* CurlLibrary::api() {
  join();
  return ready_ ? api_.get() : nullptr;
}

const std::string& CurlLibrary::error() {
  join();
  return error_;
}

namespace {

template <class F>
void find(void* handle, const char* name, F& out, std::string& missing) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  // Keeps the first missing name only, so the error names one function even when several are
  // absent.
  if (!out && missing.empty()) missing = name;
}

}  // namespace

void CurlLibrary::load() {
  // RTLD_NOW makes unresolved functions fail here rather than at some later call, and RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded afterwards.
  void* handle = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error_ = why ? why : soname_ + ": cannot be loaded";
    return;
  }
  std::string missing;
  CurlApi& a = *api_;
  find(handle, "curl_global_init", a.global_init, missing);
  find(handle, "curl_global_cleanup", a.global_cleanup, missing);
  find(handle, "curl_easy_init", a.easy_init, missing);
  find(handle, "curl_easy_setopt", a.easy_setopt, missing);
  find(handle, "curl_easy_getinfo", a.easy_getinfo, missing);
  find(handle, "curl_easy_cleanup", a.easy_cleanup, missing);
  find(handle, "curl_easy_strerror", a.easy_strerror, missing);
  find(handle, "curl_multi_init", a.multi_init, missing);
  find(handle, "curl_multi_cleanup", a.multi_cleanup, missing);
  find(handle, "curl_multi_add_handle", a.multi_add_handle, missing);
  find(handle, "curl_multi_remove_handle", a.multi_remove_handle, missing);
  find(handle, "curl_multi_perform", a.multi_perform, missing);
  find(handle, "curl_multi_info_read", a.multi_info_read, missing);
  find(handle, "curl_multi_poll", a.multi_poll, missing);
  // Checked before the first call through the table, since any entry could be null.
  if (!missing.empty()) {
    error_ = soname_ + " has no " + missing + " (libcurl 7.85 or later is needed)";
    return;
  }
  // The global set-up (the TLS library's configuration among it) runs here too, off the frame.
  if (const CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    error_ = std::string("curl_global_init: ") + a.easy_strerror(code);
    return;
  }
  // Reached only when every lookup and the set-up succeeded; on the earlier returns api() gives
  // null and error_ holds the reason.
  initialised_ = true;
  ready_ = true;
}

}  // namespace sorvane
