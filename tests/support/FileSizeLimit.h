// Test helper: while it exists, no file of this process grows past a few
// bytes (RLIMIT_FSIZE; root is bound by it too). Writes beyond the limit
// fail with "File too large" instead of raising SIGXFSZ.
//
//   { FileSizeLimit limit(64); file.write(twoHundredBytes); }  // fails
#pragma once

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
