#include "views/core/CAgendaObject.h"

CAgendaObject::~CAgendaObject() = default;

uint32_t CAgendaObject::GetDataWord(uint16_t index) const {
  return index < kWordCount ? m_words[index] : 0;
}

void CAgendaObject::SetDataWord(uint16_t index, uint32_t value) {
  if (index < kWordCount) m_words[index] = value;
}
