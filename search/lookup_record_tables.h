// The four record types of the lookup files, each searched by its key. All
// fields are little-endian 32-bit; a text is an offset field followed by a
// length field. The last text of each type is the value offered to the user
// (ValueText); texts that compare with a key match ignoring letter case in
// every script.
#pragma once

#include "search/record_table.h"

#include <string>
#include <string_view>

// value (int), text. Matches when the value equals the key.
class CStrokeRecordTable : public CKeyedRecordTable {
public:
    static constexpr int kRecordSize = 12;
    CStrokeRecordTable() : CKeyedRecordTable(kRecordSize) {}

    void SetKey(int32_t value) { m_key = value; }
    int32_t Value() const { return m_value; }
    const std::u16string& ValueText() const { return m_text; }

protected:
    void Decode() override;
    bool Match() const override { return m_value == m_key; }

private:
    int32_t m_key = 0;
    int32_t m_value = 0;
    std::u16string m_text;
};

// value (int), text A (the radical), text B. Matches when the value equals
// the key's value and text A its text.
class CStrokeRadicalRecordTable : public CKeyedRecordTable {
public:
    static constexpr int kRecordSize = 20;
    CStrokeRadicalRecordTable() : CKeyedRecordTable(kRecordSize) {}

    void SetKey(int32_t value, std::u16string_view text);
    int32_t Value() const { return m_value; }
    const std::u16string& TextA() const { return m_textA; }
    const std::u16string& ValueText() const { return m_textB; }

protected:
    void Decode() override;
    bool Match() const override;

private:
    int32_t m_key = 0;
    std::u16string m_keyText;
    int32_t m_value = 0;
    std::u16string m_textA;
    std::u16string m_textB;
};

// text A (the initial, sheng), text B. Matches when text A equals the key.
class CShengRecordTable : public CKeyedRecordTable {
public:
    static constexpr int kRecordSize = 16;
    CShengRecordTable() : CKeyedRecordTable(kRecordSize) {}

    void SetKey(std::u16string_view sheng) { m_keySheng = sheng; }
    const std::u16string& TextA() const { return m_textA; }
    const std::u16string& ValueText() const { return m_textB; }

protected:
    void Decode() override;
    bool Match() const override;

private:
    std::u16string m_keySheng;
    std::u16string m_textA;
    std::u16string m_textB;
};

// text A (sheng), text B (the final, yun), text C. Matches when text A
// equals the first key text and text B the second.
class CShengYunRecordTable : public CKeyedRecordTable {
public:
    static constexpr int kRecordSize = 24;
    CShengYunRecordTable() : CKeyedRecordTable(kRecordSize) {}

    void SetKey(std::u16string_view sheng, std::u16string_view yun);
    const std::u16string& TextA() const { return m_textA; }
    const std::u16string& TextB() const { return m_textB; }
    const std::u16string& ValueText() const { return m_textC; }

protected:
    void Decode() override;
    bool Match() const override;

private:
    std::u16string m_keySheng;
    std::u16string m_keyYun;
    std::u16string m_textA;
    std::u16string m_textB;
    std::u16string m_textC;
};
