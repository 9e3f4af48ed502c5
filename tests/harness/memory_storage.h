#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/storage.h"

// What the game keeps, held in memory: it keeps what it is handed, under the name it is handed,
// and decides nothing. `ends_without_exit` as a page (true) or the desktop (false).
class MemoryStorage final : public Storage {
public:
    explicit MemoryStorage(bool ends_without_exit) : ends_without_exit_(ends_without_exit) {}
    bool read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes) override;
    bool write(const char* name, const std::vector<std::uint8_t>& bytes) override;
    bool ends_without_exit() const override { return ends_without_exit_; }

    std::map<std::string, std::vector<std::uint8_t>> items;

private:
    bool ends_without_exit_;
};
