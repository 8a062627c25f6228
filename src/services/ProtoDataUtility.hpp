#pragma once
// Encodes and decodes the web API's records (services/ProtoData.hpp) in the Protocol
// Buffers wire format. Each encoding is a new ProtoBytes with its own serial number:
// the API client tells two payloads apart by it, never by their bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/ProtoData.hpp"

class ProtoBytes {
public:
    // Takes the next serial number (from 1, any thread).
    explicit ProtoBytes(std::string bytes);

    const std::string& Bytes() const { return bytes_; }
    // Copies keep the serial: a copy is the same payload posted again.
    std::uint64_t Serial() const { return serial_; }

private:
    std::string bytes_;
    std::uint64_t serial_;
};

class ProtoDataUtility {
public:
    static ProtoBytes Serialize(const BaseResponse& record);
    static ProtoBytes Serialize(const TableBatchWriteRequest& record);
    static ProtoBytes Serialize(const TableWriteRequest& record);
    static ProtoBytes Serialize(const TableQueryRequest& record);
    static ProtoBytes Serialize(const TableQueryResponse& record);

    // Nothing when the bytes are not a record of that type. Unknown fields are
    // skipped; absent ones keep their defaults (0, no text).
    template <class T>
    static std::optional<T> Deserialize(std::string_view bytes);
};

template <>
std::optional<BaseResponse> ProtoDataUtility::Deserialize<BaseResponse>(std::string_view bytes);
template <>
std::optional<TableBatchWriteRequest> ProtoDataUtility::Deserialize<TableBatchWriteRequest>(
    std::string_view bytes);
template <>
std::optional<TableWriteRequest> ProtoDataUtility::Deserialize<TableWriteRequest>(std::string_view bytes);
template <>
std::optional<TableQueryRequest> ProtoDataUtility::Deserialize<TableQueryRequest>(std::string_view bytes);
template <>
std::optional<TableQueryResponse> ProtoDataUtility::Deserialize<TableQueryResponse>(std::string_view bytes);
