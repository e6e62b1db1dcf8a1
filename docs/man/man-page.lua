-- Makes a manual page of a manual written as Markdown: its first heading,
-- "name(8)", which --shift-heading-level-by=-1 makes the title, gives the
-- page's name and section as the man writer wants them.
function Meta(meta)
  local name, section = pandoc.utils.stringify(meta.title or ''):match('^(.+)%((%w+)%)$')
  if not name then
    error('the first heading of a manual is "name(section)"')
  end
  meta.title = name
  meta.section = section
  return meta
end

-- A table the writer spreads over the full text width overflows an
-- 80-column terminal once the gaps between its columns are added: its
-- columns are narrowed to fit 66 columns with those gaps.
function Table(tbl)
  local gaps = 3 * (#tbl.colspecs - 1)
  local scale = (66 - gaps) / 70
  for _, spec in ipairs(tbl.colspecs) do
    if type(spec[2]) == 'number' then spec[2] = spec[2] * scale end
  end
  return tbl
end
