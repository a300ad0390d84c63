/*
 * Decodes the fixed-size records of four lookup tables into member fields and compares them with
 * keys stored beforehand by SetKey. Match sees only what Decode last left in those fields, so a
 * record has to be decoded before it is tested.
 */
#include "search/lookup_record_tables.h"

#include "common/utf16_case.h"

void CStrokeRecordTable::Decode()
{
    ReadInt(0, m_value);
    ReadString(4, 8, m_text);
}

void CStrokeRadicalRecordTable::SetKey(int32_t value, std::u16string_view text)
{
    m_key = value;
    m_keyText = text;
}

void CStrokeRadicalRecordTable::Decode()
{
    ReadInt(0, m_value);
    ReadString(4, 8, m_textA);
    // The length at byte 16 ends at byte 20, which is kRecordSize.
    ReadString(12, 16, m_textB);
}

bool CStrokeRadicalRecordTable::Match() const
{
    return m_value == m_key && EqualsNoCase(m_textA, m_keyText);
}

void CShengRecordTable::Decode()
{
    ReadString(0, 4, m_textA);
    ReadString(8, 12, m_textB);
}

bool CShengRecordTable::Match() const
{
    return EqualsNoCase(m_textA, m_keySheng);
}

void CShengYunRecordTable::SetKey(std::u16string_view sheng, std::u16string_view yun)
{
    m_keySheng = sheng;
    m_keyYun = yun;
}

void CShengYunRecordTable::Decode()
{
    ReadString(0, 4, m_textA);
    ReadString(8, 12, m_textB);
    ReadString(16, 20, m_textC);
}

bool CShengYunRecordTable::Match() const
{
    return EqualsNoCase(m_textA, m_keySheng) && EqualsNoCase(m_textB, m_keyYun);
}
