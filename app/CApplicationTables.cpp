// The application's colour, icon and font tables: made and filled when the
// application object is constructed (colours, icons, fonts, all from the
// top-level widget), freed when it is destroyed.
#include "app/CApplication.h"
#include "ui/CColorTable.h"
#include "ui/CFontTable.h"
#include "ui/CIconTable.h"

void CApplication::CreateTables() {
  m_colorTable = new CColorTable;
  m_colorTable->AllocateColors(m_topLevel);
  m_iconTable = new CIconTable;
  m_iconTable->Init(m_topLevel);
  m_fontTable = new CFontTable;
  m_fontTable->Load(m_topLevel);
}

void CApplication::DeleteTables() {
  delete m_fontTable;
  m_fontTable = nullptr;
  delete m_iconTable;
  m_iconTable = nullptr;
  delete m_colorTable;
  m_colorTable = nullptr;
}
