<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>pelm</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>«%1» — не число</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <comment>a cell&apos;s text; %2 is the instrument, %3 the column</comment>
        <translation>«%1» — не число (инструмент «%2», столбец «%3»)</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>Недопустимое преобразование типа значения</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Переполнение при вычислении</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Не удалось записать в %1</translation>
    </message>
    <message>
        <source>Unable to read %1: %2. Changes will not be saved to this file</source>
        <translation>Не удалось прочитать %1: %2. Изменения не будут сохранены в этот файл</translation>
    </message>
    <message>
        <source>Changes were not written to %1: %2</source>
        <translation>Изменения не записаны в %1: %2</translation>
    </message>
    <message>
        <source>The new contents are in %1 but may not survive a power loss: %2</source>
        <translation>Новое содержимое записано в %1, но может не пережить отключения питания: %2</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>он больше %1 МБ</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the link %1 lies in a folder every user may write and belongs to another user: it is not followed</source>
        <translation>ссылка %1 лежит в папке, куда может писать любой пользователь, и принадлежит другому пользователю: по ней программа не переходит</translation>
    </message>
    <message>
        <source>it is UTF-16 text, not code page 1251</source>
        <translation>это текст в UTF-16, а не в кодовой странице 1251</translation>
    </message>
    <message>
        <source>its folder could not be opened to sync it (%1)</source>
        <translation>не удалось открыть его папку, чтобы сбросить её на диск (%1)</translation>
    </message>
    <message>
        <source>its folder could not be synced (%1)</source>
        <translation>не удалось сбросить его папку на диск (%1)</translation>
    </message>
    <message>
        <source>the file could not be read: </source>
        <translation>файл не удалось прочитать: </translation>
    </message>
    <message>
        <source>the file could not be read at start</source>
        <translation>файл не удалось прочитать при запуске</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>его не удалось прочитать</translation>
    </message>
    <message>
        <source>Unknown report type: &apos;%1&apos;. Name the report .pdf or .csv.</source>
        <translation>Неизвестный вид отчёта: «%1». Назовите отчёт .pdf или .csv.</translation>
    </message>
    <message>
        <source>There is no portfolio file at %1.</source>
        <translation>Файла портфеля %1 нет.</translation>
    </message>
    <message>
        <source>The report would replace the portfolio file %1.</source>
        <translation>Отчёт заменил бы файл портфеля %1.</translation>
    </message>
    <message>
        <source>The report would replace the lock file %1 of the portfolio.</source>
        <translation>Отчёт заменил бы файл блокировки портфеля %1.</translation>
    </message>
    <message>
        <source>The portfolio %1 cannot be read: %2</source>
        <translation>Не удалось прочитать портфель %1: %2</translation>
    </message>
    <message>
        <source>The report %1 cannot be written: %2</source>
        <translation>Не удалось записать отчёт %1: %2</translation>
    </message>
    <message>
        <source>There is no folder for the portfolio: the HOME variable is not set</source>
        <translation>Негде хранить портфель: переменная HOME не задана</translation>
    </message>
    <message>
        <source>There is no folder for the portfolio: the HOME variable is not an absolute path (%1)</source>
        <translation>Негде хранить портфель: переменная HOME задана не полным путём (%1)</translation>
    </message>
    <message>
        <source>%1 cannot be locked: %2 is in the way and is not a lock file; remove it</source>
        <translation>Портфель %1 не удаётся заблокировать: на месте файла блокировки %2 лежит что-то другое; удалите это</translation>
    </message>
    <message>
        <source>%1 is already open in another myPELM window on %2 (if it is not, remove %3)</source>
        <translation>Портфель %1 уже открыт в другом окне myPELM на компьютере %2 (если это не так, удалите файл %3)</translation>
    </message>
    <message>
        <source>%1 is already open in another myPELM window (if it is not, remove %2)</source>
        <translation>Портфель %1 уже открыт в другом окне myPELM (если это не так, удалите файл %2)</translation>
    </message>
    <message>
        <source>its folder takes no new files</source>
        <translation>в его папке нельзя создавать файлы</translation>
    </message>
    <message>
        <source>the system refused it</source>
        <translation>система не дала его создать</translation>
    </message>
    <message>
        <source>it is open read-only, as no lock file %1 could be made (%2)</source>
        <translation>он открыт только для чтения: не удалось создать файл блокировки %1 (%2)</translation>
    </message>
    <message>
        <source>Changes will not be saved to %1: %2</source>
        <translation>Изменения не будут сохраняться в %1: %2</translation>
    </message>
    <message>
        <source>The answer is not the exchange&apos;s data: %1</source>
        <translation>Ответ не похож на данные биржи: %1</translation>
    </message>
    <message>
        <source>not JSON (%1 at byte %2)</source>
        <translation>это не JSON (%1, байт %2)</translation>
    </message>
    <message>
        <source>no blocks of data</source>
        <translation>в нём нет блоков данных</translation>
    </message>
    <message>
        <source>a column of &apos;%1&apos; has no name</source>
        <translation>у столбца блока «%1» нет имени</translation>
    </message>
    <message>
        <source>a row of &apos;%1&apos; does not match its columns</source>
        <translation>строка блока «%1» не совпадает с его столбцами</translation>
    </message>
    <message>
        <source>a value of &apos;%1&apos; is neither text nor a number</source>
        <translation>значение в блоке «%1» — не текст и не число</translation>
    </message>
    <message>
        <source>The exchange&apos;s address %1 is not used: only https:// addresses are.</source>
        <translation>Адрес биржи %1 не используется: разрешены только адреса https://.</translation>
    </message>
    <message>
        <source>The exchange did not answer within %1 s: %2</source>
        <translation>Биржа не ответила за %1 с: %2</translation>
    </message>
    <message>
        <source>The exchange&apos;s answer led to an address that is not https: %1</source>
        <translation>Ответ биржи ведёт на адрес не по https: %1</translation>
    </message>
    <message>
        <source>The exchange answered %1 %2: %3</source>
        <translation>Биржа ответила ошибкой %1 %2: %3</translation>
    </message>
    <message>
        <source>The exchange cannot be reached (%1): %2</source>
        <translation>Нет связи с биржей (%1): %2</translation>
    </message>
    <message>
        <source>The exchange&apos;s answer is larger than %1 MB: %2</source>
        <translation>Ответ биржи больше %1 МБ: %2</translation>
    </message>
</context>
</TS>
