.import "addresses.js" as Address

// Every text the screens look up by key, in Brazilian Portuguese, one group
// per screen and `General` for the shared ones. "%{0}", "%{1}" are filled by
// TextHelper.fillMarkup where the text has markup, which escapes the values;
// texts with markup are shown as styled text. Only these texts and the error
// messages carry markup and links.

// One blank, then a bold link to url labelled label.
function helpLink(label, url) {
    return " <strong><a href=\"" + url + "\">" + label + "</a></strong>";
}

// One blank, then a bold link that writes to the support mailbox.
function supportMailLink() {
    return " <strong><a href=\"mailto:?to=" + Address.SUPPORT_EMAIL + "\">" + Address.SUPPORT_EMAIL + "</a></strong>";
}

var General = {
    DOWNLOAD_SECTION_TITLE: "Download de Documentos",
    UPLOAD_SECTION_TITLE: "Upload de Arquivos",
    CONFIG_LABEL: "Configurar agora",
    Tooltips: {
        FolderErrors: {
            NO_WRITE_PERMISSION: "Sem permissão de escrita",
            NO_READ_PERMISSION: "Sem permissão de leitura",
            NO_VALID_FOLDER: "Pasta não existe mais"
        }
    },
    Modals: {
        LogoutAlert: {
            TITLE: "Você deseja sair?",
            DESCRIPTION: "Ao sair da aplicativo o envio e/ou download de documentos será interrrompido. Deseja sair mesmo assim?",
            PRIMARY: "Não",
            SECONDARY: "Sim, desejo"
        },
        ReadingPermissionError: {
            TITLE: "Atenção! Erro de permissão",
            DESCRIPTION: "Não é possível selecionar a pasta por falta de permissão. Dê permissão de leitura à pasta ou escolha uma nova pasta." + helpLink("Saiba Mais", Address.ABOUT_NO_READING_PERMISSION_ERROR_URL)
        },
        WritingPermissionError: {
            TITLE: "Atenção! Erro de permissão",
            DESCRIPTION: "Não é possível selecionar a pasta por falta de permissão. Dê permissão de escrita à pasta ou escolha uma nova pasta." + helpLink("Saiba Mais", Address.ABOUT_NO_WRITING_PERMISSION_ERROR_URL)
        },
        UnexistentFolderError: {
            TITLE: "Atenção! Erro ao acessar a pasta",
            DESCRIPTION: "Não foi possível acessar a pasta selecionada pois ela está inacessível ou não existe mais. Verifique se as permissões foram alteradas ou escolha uma nova pasta."
        },
        SelectFolderUnknownError: {
            TITLE: "Atenção! Erro interno",
            DESCRIPTION: "Ocorreu um erro interno e não foi possível selecionar a pasta. Tente novamente ou fale com a gente em" + supportMailLink()
        }
    },
    Menu: {
        CONFIG: "Configurações",
        ACCESS_PLATFORM: "Ver detalhes no Veldana",
        TOUR: "Tour",
        ABOUT: "Sobre o Software",
        LOGS: "Ver Logs",
        COPY_LEFT: "Copyleft",
        LOGOUT: "Sair"
    }
};

var Auth = {
    USER_INPUT_PLACEHOLDER: "Insira seu e-mail aqui",
    PASSWORD_INPUT_PLACEHOLDER: "Insira sua senha aqui",
    INVALID_EMAIL_FORMAT: "O formato do e-mail é inválido"
};

var Config = {
    TITLE: "Configurar Integração",
    UPLOAD_SECTION_DESCRIPTION: "Selecione a pasta onde estão os arquivos XML ou ZIP que deseja enviar para o Veldana.",
    DOWNLOAD_SECTION_DESCRIPTION: "Selecione a pasta onde deseja armazenar os documentos baixados do Veldana.",
    SELECT_FOLDER_BUTTON_LABEL: "Selecionar pasta",
    CHANGE_FOLDER_BUTTON_LABEL: "Alterar pasta",
    FileDialogs: {
        UploadFolder: {
            TITLE: "Escolha o diretório de upload"
        },
        DownloadFolder: {
            TITLE: "Escolha o diretório de download"
        }
    },
    Modals: {
        BeginTour: {
            TITLE: "Tour de Configuração",
            DESCRIPTION: "Seja bem-vindo! Para começar, veja como configurar o upload ou o download automático de XMLs para o Veldana.",
            PRIMARY: "Começar o Tour",
            SECONDARY: "Sair"
        },
        ChangeDownloadConfig: {
            TITLE: "Configurar opções de Download",
            DESCRIPTION: "Serão baixados documentos que chegarem ao Veldana a partir da contratação do aplicativo. Deseja alterar essa e outras configurações de Download?<br/><br/>Obs: Você será encaminhado para a web onde poderá realizar as alterações desejadas.",
            PRIMARY: "Continuar assim",
            SECONDARY: "Alterar Configurações"
        },
        SameAsUploadFolderError: {
            TITLE: "Atenção! Pasta já selecionada para Upload",
            DESCRIPTION: "A pasta selecionada para Download de documentos não pode ser a mesma escolhida para Upload. Por favor, selecione outra pasta."
        },
        SameAsDownloadFolderError: {
            TITLE: "Atenção! Pasta já selecionada para Download",
            DESCRIPTION: "A pasta selecionada para Upload de documentos não pode ser a mesma escolhida para Download. Por favor, selecione outra pasta."
        },
        NotSavedModifications: {
            TITLE: "Alteração não salva",
            DESCRIPTION: "Você editou suas configurações, mas não salvou a alteração. Deseja voltar mesmo assim?",
            PRIMARY: "Sim",
            SECONDARY: "Fechar"
        },
        SaveConfigsInternalError: {
            TITLE: "Atenção! Erro interno",
            DESCRIPTION: "Ocorreu um erro interno e não foi possível salvar as configurações. Tente novamente ou fale com a gente em" + supportMailLink()
        }
    }
};

var ManageUpload = {
    Modals: {
        RemoveUploadFolder: {
            TITLE: "Remover pasta",
            DESCRIPTION: "O envio dos arquivos desta pasta será interrompido:<br><strong>%{0}</strong><br>Deseja remover a pasta mesmo assim?"
        },
        UploadFolderAlreadySelectedError: {
            TITLE: "Atenção! Pasta já selecionada para Upload",
            DESCRIPTION: "A pasta selecionada já está configurada no Upload de arquivos. Por favor, selecione outra pasta."
        },
        SameAsDownloadFolderError: {
            TITLE: "Atenção! Pasta já selecionada para Download",
            DESCRIPTION: "A pasta selecionada para Upload de arquivos não pode ser a mesma escolhida para Download. Por favor, selecione outra pasta."
        },
        UploadConfigChanged: {
            TITLE: "Alteração na configuração de Upload",
            DESCRIPTION: "Ao fechar, você irá perder qualquer alteração feita nesta tela. Deseja fechar mesmo assim?",
            PRIMARY: "Sim",
            SECONDARY: "Não"
        }
    }
};

var Main = {
    UPLOAD_SECTION_DESCRIPTION: "Status de envio de seus arquivos para o Veldana.",
    UPLOAD_SECTION_NOT_CONFIGURED_DESCRIPTION: "Você ainda não configurou o módulo de upload de documentos.",
    DOWNLOAD_SECTION_DESCRIPTION: "Status dos documentos baixados do Veldana para seu computador.",
    DOWNLOAD_SECTION_NOT_CONFIGURED_DESCRIPTION: "Você ainda não configurou o módulo de download de documentos.",
    SUCCESS_SENDING_WARNING_TITLE: "Um ou mais arquivos não foram enviados.",
    SUCCESS_SENDING_WARNING_DESCRIPTION: "Clique em <strong>Ver Detalhes</strong> para visualizar as falhas ocorridas.",
    WEB_DETAILS_BUTTON_LABEL: "Ver detalhes no Veldana",
    Modals: {
        BeginTour: {
            TITLE: "Tela Principal",
            DESCRIPTION: "Agora que você configurou a aplicação, iremos mostrar como o software funciona e quais informações você poderá acompanhar enquanto a integração com o Veldana é feita.",
            PRIMARY: "Começar o Tour",
            SECONDARY: "Sair"
        },
        ConnectionError: {
            TITLE: "Offline - Erro de conexão!",
            DESCRIPTION: "<strong>Falha ao tentar conectar aos nossos servidores.</strong><br>Verifique sua conexão com a internet, firewall, configuração de proxy ou antivírus." + helpLink("Saiba Mais", Address.ABOUT_CONNECTION_ERROR_URL) + "<br><br>Tentaremos reconectar automaticamente a cada 60s..."
        },
        SingleUploadFolderError: {
            TITLE: "Atenção! Erro na configuração da pasta",
            DESCRIPTION: "Não é possível fazer o upload dos arquivos. Esse problema pode ocorrer devido à falta de permissão de leitura ou porque a pasta não existe mais."
        },
        MultiUploadFolderError: {
            TITLE: "Atenção! Erro na configuração de pastas",
            DESCRIPTION: "Não é possível fazer o upload dos arquivos de <strong>%{0} das %{1} pastas configuradas</strong>. Esse problema pode ocorrer devido à falta de permissão de leitura ou porque a pasta não existe mais."
        },
        DownloadReadingPermissionError: {
            TITLE: "Atenção! Erro de permissão na pasta de Download",
            DESCRIPTION: "Não é possível baixar os arquivos para a pasta selecionada por falta de permissão. Dê permissão de leitura à pasta ou escolha uma nova pasta."
        },
        DownloadWritingPermissionError: {
            TITLE: "Atenção! Erro de permissão na pasta de Download",
            DESCRIPTION: "Não é possível baixar os arquivos para a pasta selecionada por falta de permissão. Dê permissão de escrita à pasta ou escolha uma nova pasta."
        },
        DownloadUseFolderUnknownError: {
            TITLE: "Atenção! Erro interno na pasta de Download",
            DESCRIPTION: "Não é possível baixar os arquivos para a pasta selecionada por um erro interno. Tente configurar novamente ou fale com a gente em" + supportMailLink()
        },
        DownloadUnexistentFolderError: {
            TITLE: "Atenção! Erro ao acessar a pasta",
            DESCRIPTION: "Não foi possível acessar a pasta selecionada para o download dos documentos pois ela está inacessível ou não existe mais. Verifique se as permissões foram alteradas ou escolha uma nova pasta."
        },
        AuthenticationLost: {
            TITLE: "Atenção! Erro de permissão",
            DESCRIPTION: "Sua sessão expirou ou o usuário logado não possui mais permissão no aplicativo. Entre novamente ou fale com a gente em" + supportMailLink(),
            PRIMARY: "Ir para Login"
        }
    },
    Download: {
        STATUS_INFO: "Baixando <strong>%{0}</strong> documentos",
        SyncStatus: {
            DEFAULT: "Buscando documentos",
            LOADING: "Baixando arquivos",
            SUCCESS: "Download finalizado",
            ERROR: "Download interrompido"
        }
    },
    Upload: {
        STATUS_INFO: "Arquivos XML / ZIP enviados hoje: <strong>%{0}</strong> de <strong>%{1}</strong>",
        SyncStatus: {
            DEFAULT: "Buscando arquivos",
            LOADING: "Enviando arquivos",
            SUCCESS: "Envio finalizado",
            ERROR: "Envio interrompido"
        }
    }
};
