<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>GuiKX38x</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Measurements log</source>
        <translation>Registra Misura</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Contatti</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Numero di Serie</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>Tensione Batteria</translation>
    </message>
    <message>
        <source>Minimized UI</source>
        <translation>Riduzione a icona</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Calibration Date</source>
        <translation>Data di taratura</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Lingue</translation>
    </message>
    <message>
        <source>Preference</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V/m </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freq.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>Bat.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T° :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avg:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save
Meas</source>
        <translation>Salva 
Misura</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Sospendi</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Correction </source>
        <translation>Correzione</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenza</translation>
    </message>
    <message>
        <source>(MHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Lettura</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Velocità</translation>
    </message>
    <message>
        <source>(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Gafico</translation>
    </message>
    <message>
        <source>No COMM PORTs Available</source>
        <translation>Nessuna porta di comunicazione disponibile</translation>
    </message>
    <message>
        <source>Bat</source>
        <translation>Bat</translation>
    </message>
    <message>
        <source>Latest Calibration</source>
        <translation>Ultima taratura</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Serial number not correct. Please restart your probe!</source>
        <translation>Numero di Serie errato. Prego riavviare la sonda!</translation>
    </message>
    <message>
        <source>KX380 not connected,do you want to try to connect to KX380 again?</source>
        <translation>KX380 non collegata, provare nuovamente a connetersi con KX380?</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Value not valid.</source>
        <translation>Valore non valido.</translation>
    </message>
    <message>
        <source>Frequency out of correction-factor range</source>
        <translation>Frequenza di correzione fuori range</translation>
    </message>
    <message>
        <source>Value out of range</source>
        <translation>Valore fuori range</translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Probe: </source>
        <translation>Sonda:</translation>
    </message>
    <message>
        <source>FW: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SW Release: </source>
        <translation>Versione SW:</translation>
    </message>
    <message>
        <source>Setup Release: </source>
        <translation>Versione Setup:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Sure to switch WinKX380 OFF?</source>
        <translation>Si desidera chiudere WinKX380?</translation>
    </message>
    <message>
        <source>Language changed.</source>
        <translation>Cambiamento lingua.</translation>
    </message>
    <message>
        <source>Software needs to be restarted</source>
        <translation>Il Software dovrà essere riavviato</translation>
    </message>
</context>
</TS>
