#pragma once
// Little-endian fields of one binary workbook record, read in order, every
// read checked against the record's end.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace corv {

class RecordFields {
public:
    explicit RecordFields(std::string_view data) : data_(data) {}
    bool u8(std::uint8_t& v) { return take(&v, 1); }
    bool u16(std::uint16_t& v) { return take(&v, 2); }
    bool u32(std::uint32_t& v) { return take(&v, 4); }
    bool f64(double& v) { return take(&v, 8); }
    bool skip(std::size_t n) {
        if (n > data_.size() - pos_) return false;
        pos_ += n;
        return true;
    }
    std::size_t left() const { return data_.size() - pos_; }

protected:
    bool take(void* out, std::size_t n) {
        if (n > data_.size() - pos_) return false;
        std::memcpy(out, data_.data() + pos_, n);  // the formats and this machine are little-endian
        pos_ += n;
        return true;
    }

    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace corv
